// The file system at the edge to the OS: attributes, directories, renames, temporary files and
// raw file descriptors. Every path here is a native (UTF-8, '/') path.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orx::platform::file
{
	struct Status
	{
		bool exists = false;
		bool isRegular = false;
		bool isDirectory = false;
		bool isSymlink = false;
		std::int64_t size = 0;
		std::int64_t writeSeconds = 0;
		std::int32_t writeNanoseconds = 0;
	};

	// Follows symbolic links; a link names what it points at.
	Status GetStatus(const std::string& path);

	// Does not follow a final symbolic link.
	Status GetLinkStatus(const std::string& path);

	// One directory level; false when it cannot be made (EEXIST on an existing directory counts as made).
	bool MakeDirectory(const std::string& path);

	bool RemoveFile(const std::string& path);

	// Succeeds only on an empty directory.
	bool RemoveDirectory(const std::string& path);

	// Moves from onto to. With replace false an existing target fails the move; with replace true an
	// existing regular-file target is replaced in one step, so a failed move leaves it in place.
	// Across file systems a regular file is copied next to the target first, then moved in.
	bool Move(const std::string& from, const std::string& to, bool replace);

	// The entry names of one directory, without "." and "..".
	bool ListDirectory(const std::string& path, std::vector<std::string>& names);

	// Empty when it cannot be read.
	std::string CurrentDirectory();

	// Makes path the working directory; false when it cannot.
	bool ChangeDirectory(const std::string& path);

	// TMPDIR when set and a directory, else /tmp; always ends with '/'.
	std::string TemporaryDirectory();

	// Makes a new empty file named prefix + unique part + ".tmp" in directory; empty on failure.
	std::string CreateUniqueFile(const std::string& directory, const std::string& prefix);

	enum class OpenMode
	{
		Read,
		WriteTruncate,
		WriteAppend,
	};

	// A raw descriptor owned by one object; not copyable.
	class File
	{
	public:
		File() = default;
		~File();
		File(const File&) = delete;
		File& operator=(const File&) = delete;

		// Closes what was open first; shared with other openers (no locks).
		bool open(const std::string& path, OpenMode mode);
		void close();
		bool isOpen() const noexcept { return m_fd >= 0; }

		// Up to count bytes; fewer only at the end of the file or on an error.
		std::int64_t read(void* buffer, std::int64_t count);

		// The bytes really written; fewer than count only on an error.
		std::int64_t write(const void* buffer, std::int64_t count);

		// Absolute seek; the position after it, or -1 on failure.
		std::int64_t seek(std::int64_t position);
		std::int64_t tell() const;
		std::int64_t size() const;

	private:
		int m_fd = -1;
	};
}
