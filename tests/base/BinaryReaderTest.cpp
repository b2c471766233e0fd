// BinaryReader and BinaryWriter: positions, short reads, real write counts, Append mode.
#include <filesystem>
#include <numeric>
#include <gtest/gtest.h>
#include "base/LogEcho.hpp"
#include <vector>
#include <string>
#include <functional>
#include "base/TempDir.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/base/BinaryWriter.hpp"

using namespace orx;
using orx::test::TempDir;

namespace
{
	// Gives the bytes 0 to 99, each equal to its own offset, so that a byte read back tells where
	// in the file it came from.
	std::string Bytes100()
	{
		std::string bytes(100, '\0');
		std::iota(bytes.begin(), bytes.end(), '\0');
		return bytes;
	}
}

// Tries each start position with all three ways of reading, which must agree on where the file
// ends.
TEST(BinaryReader, ReadsStopAtTheEnd)
{
	// count is what is asked for and got what arrives: from 80, a request for 50 gives 100 - 80 =
	// 20.
	struct Case { const char* name; int64 pos; int64 count; int64 got; };
	const Case cases[] = {
		{ "inside", 10, 20, 20 },
		{ "past the end", 80, 50, 20 },
		{ "at the end", 100, 5, 0 },
		{ "beyond the end", 150, 5, 0 },
	};
	TempDir dir;
	dir.writeBytes("b.bin", Bytes100());
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		BinaryReader reader(dir / "b.bin");
		ASSERT_TRUE(reader.isOpened());
		EXPECT_EQ(reader.size(), 100);
		// The position is not pulled back to the end: 150 is accepted in a file of 100 bytes, and
		// the reads from there give nothing.
		EXPECT_EQ(reader.setPos(c.pos), c.pos);
		uint8 buffer[64] = {};
		EXPECT_EQ(reader.read(buffer, c.count), c.got);
		if (c.got > 0)
		{
			EXPECT_EQ(buffer[0], c.pos);
		}

		// The read above moved the position, so it has to be set again before each further way of
		// reading.
		reader.setPos(c.pos);
		const std::vector<uint8> bytes = reader.readBytes(static_cast<uint32>(c.count));
		EXPECT_EQ(static_cast<int64>(bytes.size()), c.got);
		reader.setPos(c.pos);
		EXPECT_EQ(static_cast<int64>(reader.readAll().size()), std::max<int64>(0, 100 - c.pos));
	}
}

TEST(BinaryReader, FileThatShrankGivesOnlyWhatWasRead)
{
	TempDir dir;
	dir.writeBytes("b.bin", Bytes100());
	BinaryReader reader(dir / "b.bin");
	// Cut after opening: the reader still reports the 100 bytes it found then, so the size cannot
	// be taken as the number of bytes to come.
	std::filesystem::resize_file(dir.nativeChild("b.bin"), 40);
	EXPECT_EQ(reader.size(), 100);

	const std::vector<uint8> all = reader.readAll();
	// The result must shrink to the 40 bytes read, not keep 60 filler bytes at its end.
	ASSERT_EQ(all.size(), 40u);
	EXPECT_EQ(all[39], 39);

	reader.setPos(30);
	EXPECT_EQ(reader.readBytes(50).size(), 10u);
	uint8 buffer[100];
	reader.setPos(0);
	EXPECT_EQ(reader.read(buffer, 100), 40);
}

TEST(BinaryReader, ClosedAndMissing)
{
	TempDir dir;
	BinaryReader reader(dir / "missing.bin");
	EXPECT_FALSE(reader.isOpened());
	uint8 buffer[4];
	EXPECT_EQ(reader.read(buffer, 4), 0);
	EXPECT_TRUE(reader.readAll().empty());
	EXPECT_EQ(reader.size(), 0);
	// A failed open leaves the path empty, the same state as after close().
	EXPECT_TRUE(reader.path().empty());

	dir.writeBytes("b.bin", "abc");
	ASSERT_TRUE(reader.open(dir / "b.bin"));
	EXPECT_EQ(reader.path(), dir / "b.bin");
	reader.close();
	EXPECT_EQ(reader.size(), 0);
	EXPECT_TRUE(reader.path().empty());
	EXPECT_EQ(reader.read(buffer, 4), 0);
}

TEST(BinaryWriter, WritesValuesTruncatesAndAppends)
{
	TempDir dir;
	{
		// The folder "deep" does not exist yet, so opening has to create it. The inner scope
		// closes the writer before the file is read back.
		BinaryWriter writer(dir / "deep/b.bin");
		ASSERT_TRUE(writer.isOpened());
		EXPECT_EQ(writer.write("abcdef", 6), 6);
		EXPECT_TRUE(writer.write(int32{ 0x01020304 }));
	}
	// The int32 is stored low byte first. The length of 10 is 6 letters plus 4 bytes.
	EXPECT_EQ(dir.readBytes("deep/b.bin"), std::string("abcdef\x04\x03\x02\x01", 10));
	{
		BinaryWriter writer(dir / "deep/b.bin", OpenMode::Append);
		EXPECT_EQ(writer.write("gh", 2), 2);
	}
	EXPECT_EQ(dir.readBytes("deep/b.bin").size(), 12u);
	{
		// Without Append, opening alone empties the file, even though nothing is written.
		BinaryWriter writer(dir / "deep/b.bin");
	}
	EXPECT_EQ(dir.readBytes("deep/b.bin"), "");

	BinaryReader reader(dir / "deep/b.bin");
	int32 value = 0;
	EXPECT_FALSE(reader.read(value));
}

TEST(BinaryWriter, CountsOnlyWhatReallyWasWritten)
{
	BinaryWriter closed;
	EXPECT_EQ(closed.write("abc", 3), 0);

	// Every write to /dev/full fails for lack of space.
	if (!std::filesystem::exists("/dev/full"))
	{
		GTEST_SKIP() << "no /dev/full";
	}
	BinaryWriter full(u"/dev/full", OpenMode::Append);
	ASSERT_TRUE(full.isOpened());
	// Zero shows that the count comes from the system's answer; a write that only reached a buffer
	// would have reported 3.
	EXPECT_EQ(full.write("abc", 3), 0);
	EXPECT_FALSE(full.write(int32{ 1 }));
}

TEST(BinaryReaderAndWriter, OpenFailuresLogOneLineWithThePathAsGiven)
{
	test::LogEcho log;
	ASSERT_TRUE(log.ready());
	// The table below uses relative names, so the working directory must be the log's folder for
	// them to be found.
	std::filesystem::create_directories(log.dir().nativeChild("adir"));
	log.dir().writeBytes("present.bin", "x");
	// Drops what the set-up may have logged, so that the first case sees only its own lines.
	log.take();

	struct Case
	{
		const char* name;
		// Kept as a function so that the file is opened in its own turn of the loop; opened while
		// the table is built, the lines of all cases would mix.
		std::function<bool()> open;
		bool opened;
		std::vector<std::u16string> lines;
	};
	const Case cases[] = {
		{ "reader on a missing file", [] { return BinaryReader(u"missing.bin").isOpened(); }, false,
			{ u"[fail]BinaryReader \"missing.bin\" のオープンに失敗しました。\n" } },
		{ "reader keeps the separators", [] { return BinaryReader(u"sub\\missing.bin").isOpened(); }, false,
			{ u"[fail]BinaryReader \"sub\\missing.bin\" のオープンに失敗しました。\n" } },
		{ "reader opened", [] { return BinaryReader(u"present.bin").isOpened(); }, true, {} },
		{ "writer on a folder", [] { return BinaryWriter(u"adir").isOpened(); }, false,
			{ u"[fail]BinaryWriter \"adir\" のオープンに失敗しました。\n" } },
		{ "appending writer on a folder", [] { return BinaryWriter(u"adir", OpenMode::Append).isOpened(); }, false,
			{ u"[fail]BinaryWriter \"adir\" のオープンに失敗しました。\n" } },
		{ "writer opened", [] { return BinaryWriter(u"out.bin").isOpened(); }, true, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.open(), c.opened);
		EXPECT_EQ(log.take(), c.lines);
	}
}
