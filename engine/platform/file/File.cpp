// POSIX file system calls: stat, mkdir, rename, mkstemps, open/read/write.
#include "engine/platform/file/File.hpp"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orx::platform::file
{
	namespace
	{
		// Takes results of both stat and lstat; isSymlink can come out true only for lstat, as
		// stat has already followed the link.
		Status FromStat(const struct stat& st)
		{
			Status s;
			s.exists = true;
			s.isRegular = S_ISREG(st.st_mode);
			s.isDirectory = S_ISDIR(st.st_mode);
			s.isSymlink = S_ISLNK(st.st_mode);
			// Only a regular file reports a size; directories, links and devices give 0.
			s.size = s.isRegular ? static_cast<std::int64_t>(st.st_size) : 0;
			s.writeSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
			s.writeNanoseconds = static_cast<std::int32_t>(st.st_mtim.tv_nsec);
			return s;
		}

		// write may take less than it was given, so the rest is offered again: of 65536 bytes with
		// 40000 taken, the next call gets the remaining 25536.
		bool WriteAll(int fd, const char* data, size_t count)
		{
			while (count > 0)
			{
				const ssize_t n = ::write(fd, data, count);
				if (n < 0)
				{
					if (errno == EINTR)
					{
						continue;
					}
					return false;
				}
				data += n;
				count -= static_cast<size_t>(n);
			}
			return true;
		}

		// Copies a regular file into a new temporary file beside target; its path, or empty.
		std::string CopyBeside(const std::string& from, const std::string& target)
		{
			const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
			if (in < 0)
			{
				return {};
			}
			// mkstemp replaces the six X's in place, so temp then holds the real name. Lying in
			// the target's directory keeps the later rename or link within one file system.
			std::string temp = target + ".moveXXXXXX";
			const int out = ::mkstemp(temp.data());
			if (out < 0)
			{
				::close(in);
				return {};
			}
			char buffer[1 << 16];
			bool ok = true;
			for (;;)
			{
				const ssize_t n = ::read(in, buffer, sizeof(buffer));
				if (n < 0 && errno == EINTR)
				{
					continue;
				}
				if (n < 0)
				{
					ok = false;
					break;
				}
				if (n == 0)
				{
					break;
				}
				if (!WriteAll(out, buffer, static_cast<size_t>(n)))
				{
					ok = false;
					break;
				}
			}
			// mkstemp makes the file readable and writable by its owner only, so the source's
			// permission bits are carried over; the mask drops the file type bits from st_mode.
			struct stat st{};
			if (ok && ::fstat(in, &st) == 0)
			{
				::fchmod(out, st.st_mode & 07777);
			}
			::close(in);
			// Some file systems report a failed write only on close, so the copy counts as
			// complete only after it.
			if (::close(out) != 0)
			{
				ok = false;
			}
			if (!ok)
			{
				::unlink(temp.c_str());
				return {};
			}
			return temp;
		}

		// Leaves the reason for a failure in errno, which Move reads to recognise a move across
		// file systems.
		bool RenameNoReplace(const std::string& from, const std::string& to)
		{
			if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
			{
				return true;
			}
			if (errno == EINVAL || errno == ENOSYS)
			{
				// The file system cannot refuse a replacement itself.
				if (GetLinkStatus(to).exists)
				{
					// Gives the error renameat2 itself would have given for an existing target.
					errno = EEXIST;
					return false;
				}
				return ::rename(from.c_str(), to.c_str()) == 0;
			}
			return false;
		}
	}

	Status GetStatus(const std::string& path)
	{
		struct stat st{};
		if (path.empty() || ::stat(path.c_str(), &st) != 0)
		{
			return {};
		}
		return FromStat(st);
	}

	Status GetLinkStatus(const std::string& path)
	{
		// A link whose target is missing still exists here, while GetStatus reports it as absent.
		struct stat st{};
		if (path.empty() || ::lstat(path.c_str(), &st) != 0)
		{
			return {};
		}
		return FromStat(st);
	}

	bool MakeDirectory(const std::string& path)
	{
		if (::mkdir(path.c_str(), 0777) == 0)
		{
			return true;
		}
		// mkdir gives EEXIST for a plain file of that name too, hence the second check. It follows
		// links, so a link to a directory counts as made.
		return errno == EEXIST && GetStatus(path).isDirectory;
	}

	bool RemoveFile(const std::string& path)
	{
		return ::unlink(path.c_str()) == 0;
	}

	bool RemoveDirectory(const std::string& path)
	{
		return ::rmdir(path.c_str()) == 0;
	}

	bool Move(const std::string& from, const std::string& to, const bool replace)
	{
		// Looked up without following links, so a dangling link also counts as an existing target.
		// A directory is refused even with replace.
		const Status target = GetLinkStatus(to);
		if (target.exists && (!replace || target.isDirectory))
		{
			return false;
		}
		const bool moved = replace ? (::rename(from.c_str(), to.c_str()) == 0) : RenameNoReplace(from, to);
		if (moved)
		{
			return true;
		}
		// errno still has to be the one from the rename, so nothing may be called before this
		// test. Directories and links are not copied across file systems.
		if (errno != EXDEV || !GetLinkStatus(from).isRegular)
		{
			return false;
		}
		// Another file system: copy beside the target, then move the copy in within the target's one.
		const std::string temp = CopyBeside(from, to);
		if (temp.empty())
		{
			return false;
		}
		bool placed = false;
		if (replace)
		{
			placed = ::rename(temp.c_str(), to.c_str()) == 0;
		}
		else
		{
			// link fails when the name is already there, so a target that appeared during the copy
			// is not overwritten, as rename would do. The unlink below then drops the temporary
			// name, leaving the file under its final one.
			placed = ::link(temp.c_str(), to.c_str()) == 0;
		}
		::unlink(temp.c_str());
		// The source is removed only once the copy stands under its final name; a failure before
		// that leaves it in place.
		if (!placed)
		{
			return false;
		}
		::unlink(from.c_str());
		return true;
	}

	bool ListDirectory(const std::string& path, std::vector<std::string>& names)
	{
		// Cleared before opening, so a failure leaves an empty list and not the caller's old
		// entries.
		names.clear();
		DIR* dir = ::opendir(path.c_str());
		if (!dir)
		{
			return false;
		}
		while (const dirent* entry = ::readdir(dir))
		{
			const std::string name = entry->d_name;
			if (name != "." && name != "..")
			{
				names.push_back(name);
			}
		}
		::closedir(dir);
		return true;
	}

	bool ChangeDirectory(const std::string& path)
	{
		return ::chdir(path.c_str()) == 0;
	}

	std::string CurrentDirectory()
	{
		std::string buffer(4096, '\0');
		for (;;)
		{
			if (::getcwd(buffer.data(), buffer.size()))
			{
				buffer.resize(std::char_traits<char>::length(buffer.c_str()));
				return buffer;
			}
			// ERANGE means the path did not fit, so the buffer doubles from 4096; the last attempt
			// is made with 2097152 bytes. Other errors end at once.
			if (errno != ERANGE || buffer.size() > (1u << 20))
			{
				return {};
			}
			buffer.resize(buffer.size() * 2);
		}
	}

	std::string TemporaryDirectory()
	{
		std::string dir = "/tmp";
		// An empty TMPDIR counts as unset, so dir is never empty when back() is called below.
		if (const char* env = std::getenv("TMPDIR"); env && *env && GetStatus(env).isDirectory)
		{
			dir = env;
		}
		if (dir.back() != '/')
		{
			dir.push_back('/');
		}
		return dir;
	}

	std::string CreateUniqueFile(const std::string& directory, const std::string& prefix)
	{
		std::string path = directory;
		// An empty directory gets no slash, which would turn the name into one in the root; the
		// file is then made in the working directory.
		if (!path.empty() && path.back() != '/')
		{
			path.push_back('/');
		}
		path += prefix + "XXXXXX.tmp";
		// 4 is the length of ".tmp", the suffix to keep behind the X's; changing one means
		// changing the other. The unique part is written into path itself.
		const int fd = ::mkstemps(path.data(), 4);
		if (fd < 0)
		{
			return {};
		}
		::close(fd);
		return path;
	}

	File::~File()
	{
		close();
	}

	bool File::open(const std::string& path, const OpenMode mode)
	{
		close();
		int flags = O_CLOEXEC;
		switch (mode)
		{
		case OpenMode::Read: flags |= O_RDONLY; break;
		case OpenMode::WriteTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
		case OpenMode::WriteAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
		}
		// The mode matters only when the file is created, and the process's umask still takes bits
		// away from it.
		m_fd = ::open(path.c_str(), flags, 0666);
		if (m_fd >= 0 && mode == OpenMode::Read)
		{
			// Reading a directory descriptor fails later; refuse it now as the OS would on Windows.
			struct stat st{};
			if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode))
			{
				close();
			}
		}
		return m_fd >= 0;
	}

	void File::close()
	{
		if (m_fd >= 0)
		{
			::close(m_fd);
			// Marks the object as closed, so that a second close, or the destructor after one,
			// does not close a descriptor number since given to another file.
			m_fd = -1;
		}
	}

	std::int64_t File::read(void* buffer, const std::int64_t count)
	{
		if (m_fd < 0 || count <= 0)
		{
			return 0;
		}
		auto* out = static_cast<char*>(buffer);
		std::int64_t done = 0;
		while (done < count)
		{
			const ssize_t n = ::read(m_fd, out + done, static_cast<size_t>(count - done));
			if (n < 0 && errno == EINTR)
			{
				continue;
			}
			// 0 is the end of the file and a negative value an error; both return the bytes
			// gathered so far.
			if (n <= 0)
			{
				break;
			}
			done += n;
		}
		return done;
	}

	std::int64_t File::write(const void* buffer, const std::int64_t count)
	{
		if (m_fd < 0 || count <= 0)
		{
			return 0;
		}
		const auto* in = static_cast<const char*>(buffer);
		std::int64_t done = 0;
		while (done < count)
		{
			const ssize_t n = ::write(m_fd, in + done, static_cast<size_t>(count - done));
			if (n < 0 && errno == EINTR)
			{
				continue;
			}
			if (n <= 0)
			{
				break;
			}
			done += n;
		}
		return done;
	}

	std::int64_t File::seek(const std::int64_t position)
	{
		if (m_fd < 0)
		{
			return -1;
		}
		// A position beyond the end is accepted and does not lengthen the file by itself.
		return static_cast<std::int64_t>(::lseek(m_fd, static_cast<off_t>(position), SEEK_SET));
	}

	std::int64_t File::tell() const
	{
		if (m_fd < 0)
		{
			return -1;
		}
		// Moving by 0 from the current position reports the offset without changing it.
		return static_cast<std::int64_t>(::lseek(m_fd, 0, SEEK_CUR));
	}

	std::int64_t File::size() const
	{
		struct stat st{};
		// 0 stands for a closed file or a failed query as well as for an empty file.
		if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
		{
			return 0;
		}
		return static_cast<std::int64_t>(st.st_size);
	}
}
