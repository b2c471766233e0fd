// FileSystem: path rules, sizes, directories, removal, renames and temporary files.
#include <filesystem>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include "base/LogEcho.hpp"
#include <vector>
#include "base/TempDir.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/text/Unicode.hpp"

using namespace orx;
using orx::test::TempDir;

// Exercises path handling and file operations against real folders, checking the disk through
// std::filesystem as well as the returned values, so that a wrong answer and a wrong effect both
// show. Path tests only compare strings, and most of their files do not exist. The others prepare
// a TempDir, call FileSystem and look at what is left, above all after a failure, when the old
// files must still be there. Two things reach beyond one test: the working directory, which one
// test changes and puts back, and a folder in /dev/shm.
TEST(FileSystem, LeafNamesAndExtensions)
{
	struct Case { const char16_t* path; const char16_t* base; const char16_t* ext; };
	// Only the last dot of the last path part counts, so "dir.d/noext" has no extension and
	// ".hidden" is all extension with an empty base. Extensions come back in lower case, both
	// kinds of slash separate, and a trailing slash leaves an empty name.
	const Case cases[] = {
		{ u"Data/Image.PNG", u"Image", u"png" },
		{ u"archive.tar.gz", u"archive.tar", u"gz" },
		{ u"a/file.tar.gz", u"file.tar", u"gz" },
		{ u"noext", u"noext", u"" },
		{ u"dir.d/noext", u"noext", u"" },
		{ u"a/.hidden", u"", u"hidden" },
		{ u"a/b", u"b", u"" },
		{ u"engine\\data\\Hit.MP3", u"Hit", u"mp3" },
		{ u"dir/", u"", u"" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(platform::text::ToUTF8(c.path));
		EXPECT_EQ(FileSystem::BaseName(c.path), c.base);
		EXPECT_EQ(FileSystem::Extension(c.path), c.ext);
	}
}

TEST(FileSystem, FullAndParentPaths)
{
	// Relative names are expected to be completed with the current directory, so the table has to
	// be built from it at run time.
	const String cwd = platform::text::FromUTF8(std::filesystem::current_path().string());
	struct Case { String path; String full; String parent; };
	// None of these files has to exist. The parent of "/a" keeps its slash, since cutting there
	// would leave an empty path.
	const Case cases[] = {
		{ u"/data/a.png", u"/data/a.png", u"/data" },
		{ u"\\data\\sub\\a.png", u"/data/sub/a.png", u"/data/sub" },
		{ u"engine\\data\\a.png", cwd + u"/engine/data/a.png", cwd + u"/engine/data" },
		{ u"a.png", cwd + u"/a.png", cwd },
		{ u"/a", u"/a", u"/" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(platform::text::ToUTF8(c.path));
		EXPECT_EQ(FileSystem::FullPath(c.path), c.full);
		EXPECT_EQ(FileSystem::ParentPath(c.path), c.parent);
	}
}

TEST(FileSystem, InitialPathStaysWhenTheDirectoryChanges)
{
	const String initial = FileSystem::InitialPath();
	// Holds only while nothing in the process has changed the working directory, so a test that
	// does so must put it back.
	EXPECT_EQ(initial, platform::text::FromUTF8(std::filesystem::current_path().string()));
	TempDir dir;
	const auto before = std::filesystem::current_path();
	std::filesystem::current_path(dir.native());
	EXPECT_EQ(FileSystem::InitialPath(), initial);
	// FullPath follows the current directory, unlike InitialPath just above.
	EXPECT_EQ(FileSystem::FullPath(u"x"), platform::text::FromUTF8(dir.native()) + u"/x");
	// The checks above are EXPECTs, so a failing one still reaches this line and later relative
	// paths keep working.
	std::filesystem::current_path(before);
}

TEST(FileSystem, ExistsAndSizes)
{
	TempDir dir;
	std::filesystem::create_directories(dir.nativeChild("tree/inner"));
	std::filesystem::create_directories(dir.nativeChild("empty"));
	dir.writeBytes("tree/ten.bin", std::string(10, 'x'));
	dir.writeBytes("tree/inner/twenty.bin", std::string(20, 'y'));

	struct Case { const char* name; bool exists; int64 size; };
	// A folder's size is the sum of the files at every depth: 10 + 20 = 30. An empty folder and a
	// missing path both give 0, so only Exists tells them apart.
	const Case cases[] = {
		{ "tree/ten.bin", true, 10 },
		{ "tree", true, 30 },
		{ "empty", true, 0 },
		{ "missing", false, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(FileSystem::Exists(dir / c.name), c.exists);
		EXPECT_EQ(FileSystem::Size(dir / c.name), c.size);
	}
}

TEST(FileSystem, CreateDirectories)
{
	TempDir dir;
	dir.writeBytes("file", "x");
	EXPECT_TRUE(FileSystem::CreateDirectories(dir / "a\\b/c"));
	// On Linux a backslash may be part of a name, so this shows that "a\b" became two folders and
	// not one.
	EXPECT_TRUE(std::filesystem::is_directory(dir.nativeChild("a/b/c")));
	EXPECT_TRUE(FileSystem::CreateDirectories(dir / "a/b"));  // already there
	EXPECT_FALSE(FileSystem::CreateDirectories(u""));
	EXPECT_FALSE(FileSystem::CreateDirectories(dir / "file/sub"));
	// A path that exists is not enough for success; it has to be a folder.
	EXPECT_FALSE(FileSystem::CreateDirectories(dir / "file"));

	EXPECT_TRUE(FileSystem::CreateParentDirectories(dir / "p/q/out.txt"));
	EXPECT_TRUE(std::filesystem::is_directory(dir.nativeChild("p/q")));
	// Only the folders above the last part are made, not the file itself.
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("p/q/out.txt")));
}

TEST(FileSystem, Remove)
{
	TempDir dir;
	std::filesystem::create_directories(dir.nativeChild("full"));
	std::filesystem::create_directories(dir.nativeChild("empty"));
	dir.writeBytes("full/f", "x");
	dir.writeBytes("f", "x");

	// A folder with content is refused, and the next line makes sure nothing inside was deleted on
	// the way.
	EXPECT_FALSE(FileSystem::Remove(dir / "full"));
	EXPECT_TRUE(std::filesystem::exists(dir.nativeChild("full/f")));
	EXPECT_TRUE(FileSystem::Remove(dir / "empty"));
	EXPECT_TRUE(FileSystem::Remove(dir / "f"));
	// Removing what is already gone counts as a failure.
	EXPECT_FALSE(FileSystem::Remove(dir / "f"));
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("f")));
}

TEST(FileSystem, Rename)
{
	struct Case { const char* name; bool sourceExists; bool targetExists; bool overwrite; bool result; const char* targetAfter; };
	const Case cases[] = {
		{ "onto nothing", true, false, false, true, "new" },
		{ "onto a file, no overwrite", true, true, false, false, "old" },
		{ "onto a file, overwrite", true, true, true, true, "new" },
		// The move fails: the old target must survive.
		{ "missing source, overwrite", false, true, true, false, "old" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new folder for each case, so that no "from" or "to" is left over from the one before.
		TempDir dir;
		if (c.sourceExists)
		{
			dir.writeBytes("from", "new");
		}
		if (c.targetExists)
		{
			dir.writeBytes("to", "old");
		}
		EXPECT_EQ(FileSystem::Rename(dir / "from", dir / "to", c.overwrite), c.result);
		EXPECT_EQ(dir.readBytes("to"), c.targetAfter);
		// The source may remain only if it was there and the move failed; the last case has no
		// source, so false is expected although the rename fails.
		EXPECT_EQ(std::filesystem::exists(dir.nativeChild("from")), c.sourceExists && !c.result);
	}
}

TEST(FileSystem, RenameOverwriteThatCannotMoveKeepsTheTarget)
{
	// A directory cannot replace a file: the move fails after the target was found.
	TempDir dir;
	std::filesystem::create_directories(dir.nativeChild("from/inside"));
	dir.writeBytes("to", "old");
	EXPECT_FALSE(FileSystem::Rename(dir / "from", dir / "to", true));
	EXPECT_EQ(dir.readBytes("to"), "old");
	// The source folder must be whole as well, not half moved.
	EXPECT_TRUE(std::filesystem::is_directory(dir.nativeChild("from/inside")));
}

TEST(FileSystem, RenameOverwriteOntoADirectoryFails)
{
	TempDir dir;
	dir.writeBytes("from", "new");
	std::filesystem::create_directories(dir.nativeChild("to"));
	// Overwriting covers files only: even an empty folder is not replaced by one.
	EXPECT_FALSE(FileSystem::Rename(dir / "from", dir / "to", true));
	EXPECT_TRUE(std::filesystem::is_directory(dir.nativeChild("to")));
	EXPECT_EQ(dir.readBytes("from"), "new");
}

TEST(FileSystem, TemporaryFilePathMakesAnEmptyFile)
{
	const String a = FileSystem::TemporaryFilePath();
	const String b = FileSystem::TemporaryFilePath();
	ASSERT_FALSE(a.empty());
	// The first file already exists when the second name is asked for, so the two cannot share it.
	EXPECT_NE(a, b);
	EXPECT_EQ(a.front(), u'/');
	EXPECT_EQ(FileSystem::Extension(a), u"tmp");
	EXPECT_TRUE(FileSystem::BaseName(a).starts_with(u"tmp"));
	EXPECT_TRUE(FileSystem::Exists(a));
	EXPECT_EQ(FileSystem::Size(a), 0);
	// The file belongs to the caller, who has to remove it.
	EXPECT_TRUE(FileSystem::Remove(a));
	EXPECT_TRUE(FileSystem::Remove(b));
}

TEST(FileSystem, WriteTimeIsLocalAndEmptyWhenMissing)
{
	TempDir dir;
	EXPECT_FALSE(FileSystem::WriteTime(dir / "missing"));
	dir.writeBytes("f", "x");
	// 2014-03-01 12:34:56.789 UTC, compared through the local conversion of the same instant.
	const std::time_t seconds = 1393677296;
	// The two entries are access and modification time; 789000000 ns are the 789 ms expected
	// below.
	const timespec times[2] = { { seconds, 789000000 }, { seconds, 789000000 } };
	ASSERT_EQ(::utimensat(AT_FDCWD, dir.nativeChild("f").c_str(), times, 0), 0);
	const Optional<DateTime> time = FileSystem::WriteTime(dir / "f");
	ASSERT_TRUE(time);
	std::tm local{};
	::localtime_r(&seconds, &local);
	// tm_year counts from 1900 and tm_mon from 0, hence the two additions.
	EXPECT_EQ(*time, DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 789));
}

TEST(FileSystem, RenameAcrossFileSystems)
{
	TempDir dir;
	// mkdtemp writes the final name over the X characters, so this has to be a writable array.
	char shmPattern[] = "/dev/shm/orvex-test-XXXXXX";
	struct stat a{}, b{};
	const bool made = ::mkdtemp(shmPattern) != nullptr;
	// With equal device numbers a plain rename would do, and the move between file systems would
	// go untested. The order matters: stat runs only once the folder has been made.
	if (!made || ::stat(shmPattern, &a) != 0 || ::stat(dir.native().c_str(), &b) != 0 || a.st_dev == b.st_dev)
	{
		// The skip below leaves the test, so the folder has to go first.
		if (made)
		{
			::rmdir(shmPattern);
		}
		GTEST_SKIP() << "no second file system to move from";
	}
	const std::string other = shmPattern;
	struct Case { const char* name; bool targetExists; bool overwrite; bool result; const char* targetAfter; };
	const Case cases[] = {
		{ "onto nothing", false, false, true, "new" },
		{ "onto a file, no overwrite", true, false, false, "old" },
		{ "onto a file, overwrite", true, true, true, "new" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The temporary stream closes at the end of the statement, so the bytes are in the file
		// before Rename runs.
		std::ofstream(other + "/from", std::ios::binary) << "new";
		// All cases share one target folder, so the target of the last one is cleared first.
		std::filesystem::remove(dir.nativeChild("to"));
		if (c.targetExists)
		{
			dir.writeBytes("to", "old");
		}
		EXPECT_EQ(FileSystem::Rename(platform::text::FromUTF8(other + "/from"), dir / "to", c.overwrite), c.result);
		EXPECT_EQ(dir.readBytes("to"), c.targetAfter);
		// Between file systems the data has to be copied, so a successful move must also delete
		// the source.
		EXPECT_EQ(std::filesystem::exists(other + "/from"), !c.result);
		// No copy is left behind beside the target.
		EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.native()), {}), 1);
	}
	// remove_all, because a source whose move was refused would still be inside.
	std::filesystem::remove_all(other);
}

TEST(FileSystem, CreateDirectoriesLogLines)
{
	test::LogEcho log;
	ASSERT_TRUE(log.ready());
	std::filesystem::create_directories(log.dir().nativeChild("there"));
	log.dir().writeBytes("afile", "x");
	log.take();

	// The path is named as given; the existing folder is news (info), the other two failures.
	struct Case
	{
		const char* name;
		const char16_t* path;
		bool result;
		std::vector<std::u16string> lines;
	};
	// "already there" succeeds and still logs a line, whereas folders really made log nothing. The
	// backslash in "afile\sub" must show up unchanged in the message.
	const Case cases[] = {
		{ "already there", u"there", true, { u"[info]FileSystem::CreateDirectories(): ディレクトリ \"there\" はすでに存在します。\n" } },
		{ "empty name", u"", false, { u"[fail]FileSystem::CreateDirectories(): ディレクトリ名が空文字列です。\n" } },
		{ "below a file", u"afile\\sub", false,
			{ u"[fail]FileSystem::CreateDirectories(): ディレクトリ \"afile\\sub\" の作成に失敗しました。ディレクトリ名に不正な文字が使われています。\n" } },
		{ "a file in the way", u"afile", false,
			{ u"[fail]FileSystem::CreateDirectories(): ディレクトリ \"afile\" の作成に失敗しました。ディレクトリ名に不正な文字が使われています。\n" } },
		{ "made with its parents", u"new/a/b", true, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(FileSystem::CreateDirectories(c.path), c.result);
		// Taking the lines also empties the log, so each case is compared with its own output
		// only.
		EXPECT_EQ(log.take(), c.lines);
	}
	EXPECT_TRUE(std::filesystem::is_directory(log.dir().nativeChild("new/a/b")));
}
