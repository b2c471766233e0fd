// FileSystem: the path rules in UTF-16, the OS calls through platform::file.
#include "engine/base/FileSystem.hpp"
#include <vector>
#include "engine/base/Format.hpp"
#include "engine/base/StringFunctions.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::FileSystem
{
	namespace
	{
		// Handles paths as UTF-16 text with '/' separators and turns to platform::file, through
		// native path strings, for what is on disk. Slashed() runs before the path functions look
		// for a separator, so they search for '/' alone. FullPath() reads the current directory
		// anew for a relative path, while InitialPath() returns the value captured once at
		// start-up. The size and creation helpers recurse on native strings.
		String Slashed(const FilePath& path)
		{
			String s = path;
			for (char16_t& c : s)
			{
				if (c == u'\\')
				{
					c = u'/';
				}
			}
			return s;
		}

		String Leaf(const FilePath& path)
		{
			const String s = Slashed(path);
			const size_t slash = s.find_last_of(u'/');
			// A path that ends in a separator has an empty leaf.
			return slash == String::npos ? s : s.substr(slash + 1);
		}

		String CurrentDirectory()
		{
			return Slashed(platform::text::FromNativePath(platform::file::CurrentDirectory()));
		}

		// Captured on first use; the initialiser below makes that happen before main.
		const String& InitialPathStorage()
		{
			static const String initial = CurrentDirectory();
			return initial;
		}

		// The call is the left operand, so it runs whatever the right one says; its side effect is
		// the point, not the flag's value.
		[[maybe_unused]] const bool g_initialPathCaptured = !InitialPathStorage().empty() || true;

		// A directory that cannot be listed counts as 0, so the total covers only what could be
		// read.
		int64 TreeSize(const std::string& native)
		{
			std::vector<std::string> names;
			if (!platform::file::ListDirectory(native, names))
			{
				return 0;
			}
			int64 total = 0;
			for (const std::string& name : names)
			{
				const std::string child = native + "/" + name;
				const platform::file::Status link = platform::file::GetLinkStatus(child);
				// The entry's own status decides on recursion, so a link that points back up the
				// tree cannot cause endless descent. The size below comes from the target's
				// status.
				if (link.isDirectory)
				{
					total += TreeSize(child);
				}
				else
				{
					// A link to a file counts the file; links to directories are not walked into.
					const platform::file::Status target = platform::file::GetStatus(child);
					total += target.isRegular ? target.size : 0;
				}
			}
			return total;
		}

		// Creates native and its missing parents; false when a level cannot be made.
		bool MakeDirectories(std::string native)
		{
			// Without this, "a/b/" would split into the parent "a/b" and an empty last part. A
			// lone "/" is kept.
			while (native.size() > 1 && native.back() == '/')
			{
				native.pop_back();
			}
			const platform::file::Status status = platform::file::GetStatus(native);
			if (status.exists)
			{
				// An existing file at this level blocks the path, so the whole chain fails.
				return status.isDirectory;
			}
			const size_t slash = native.find_last_of('/');
			// A slash at position 0 means the parent is the root, which needs no creating. For
			// "a/b/c" the recursion reaches "a" first, then makes "a/b" and "a/b/c" on the way
			// back.
			if (slash != std::string::npos && slash > 0)
			{
				if (!MakeDirectories(native.substr(0, slash)))
				{
					return false;
				}
			}
			return platform::file::MakeDirectory(native);
		}
	}

	String BaseName(const FilePath& path)
	{
		const String leaf = Leaf(path);
		const size_t dot = leaf.find_last_of(u'.');
		// A leaf whose only '.' comes first, such as ".config", gives an empty name here and
		// "config" as its extension.
		return dot == String::npos ? leaf : leaf.substr(0, dot);
	}

	String Extension(const FilePath& path)
	{
		const String leaf = Leaf(path);
		const size_t dot = leaf.find_last_of(u'.');
		return dot == String::npos ? String() : ToLower(StringView(leaf).substr(dot + 1));
	}

	// Purely textual: "." and ".." parts stay in the result, and an empty path gives the current
	// directory itself.
	String FullPath(const FilePath& path)
	{
		const String s = Slashed(path);
		if (!s.empty() && s.front() == u'/')
		{
			return s;
		}
		String cwd = CurrentDirectory();
		if (s.empty())
		{
			return cwd;
		}
		if (cwd.empty() || cwd.back() != u'/')
		{
			cwd.push_back(u'/');
		}
		return cwd + s;
	}

	String ParentPath(const FilePath& path)
	{
		const String full = FullPath(path);
		const size_t slash = full.find_last_of(u'/');
		if (slash == String::npos)
		{
			return String();
		}
		// The root's own slash must stay, so "/a" gives "/" rather than an empty string. A
		// trailing separator counts as an empty last part: "/a/b/" gives "/a/b".
		return slash == 0 ? String(u"/") : full.substr(0, slash);
	}

	String InitialPath()
	{
		return InitialPathStorage();
	}

	bool Exists(const FilePath& path)
	{
		return platform::file::GetStatus(platform::text::ToNativePath(path)).exists;
	}

	int64 Size(const FilePath& path)
	{
		const std::string native = platform::text::ToNativePath(path);
		const platform::file::Status status = platform::file::GetStatus(native);
		if (status.isRegular)
		{
			return status.size;
		}
		return status.isDirectory ? TreeSize(native) : 0;
	}

	Optional<DateTime> WriteTime(const FilePath& path)
	{
		const platform::file::Status status = platform::file::GetStatus(platform::text::ToNativePath(path));
		if (!status.exists)
		{
			return none;
		}
		return DateTime::FromUnixTime(status.writeSeconds, status.writeNanoseconds);
	}

	bool CreateDirectories(const FilePath& path)
	{
		if (path.empty())
		{
			LogFormat(1, u"FileSystem::CreateDirectories(): ディレクトリ名が空文字列です。", String(), String());
			return false;
		}
		const std::string native = platform::text::ToNativePath(path);
		if (platform::file::GetStatus(native).isDirectory)
		{
			LogFormat(5, u"FileSystem::CreateDirectories(): ディレクトリ \"", path, u"\" はすでに存在します。");
			return true;
		}
		if (!MakeDirectories(native))
		{
			LogFormat(1, u"FileSystem::CreateDirectories(): ディレクトリ \"", path, u"\" の作成に失敗しました。ディレクトリ名に不正な文字が使われています。");
			return false;
		}
		return true;
	}

	bool CreateParentDirectories(const FilePath& path)
	{
		const String parent = ParentPath(path);
		// Checked here first because CreateDirectories() logs a message for a directory that
		// already exists.
		if (platform::file::GetStatus(platform::text::ToNativePath(parent)).isDirectory)
		{
			return true;
		}
		return CreateDirectories(parent);
	}

	bool Remove(const FilePath& path)
	{
		const std::string native = platform::text::ToNativePath(path);
		// The entry itself is examined, not what it points to, so a link to a directory goes to
		// RemoveFile().
		const platform::file::Status status = platform::file::GetLinkStatus(native);
		if (!status.exists)
		{
			return false;
		}
		return status.isDirectory ? platform::file::RemoveDirectory(native) : platform::file::RemoveFile(native);
	}

	bool Rename(const FilePath& from, const FilePath& to, const bool overwrite)
	{
		// The replacement is one step of the OS, so the old target stays when the move fails.
		return platform::file::Move(platform::text::ToNativePath(from), platform::text::ToNativePath(to), overwrite);
	}

	String TemporaryFilePath()
	{
		const std::string path = platform::file::CreateUniqueFile(platform::file::TemporaryDirectory(), "tmp");
		return platform::text::FromNativePath(path);
	}
}
