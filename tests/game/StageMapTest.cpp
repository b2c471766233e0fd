// The stage map reader: tokens split by ',' and line feeds alike, leading integers, short and
// long files, byte-order marks, and cells that place nothing.
#include <gtest/gtest.h>
#include <string>
#include "base/TempDir.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "game/scenes/Stage.hpp"

using namespace hue;

namespace
{
	// Rows of 89 values: row r, column c holds (r + c) % 7 unless changed.
	std::string Rows(const int rows, const char* lineEnd = "\n")
	{
		std::string text;
		for (int r = 0; r < rows; ++r)
		{
			// Neighbouring values always differ, also across a line end (88 % 7 = 4 is followed by
			// 1), so a shift by one cell shows at every index.
			for (int c = 0; c < MapColumns; ++c)
			{
				text += std::to_string((r + c) % 7);
				text += c + 1 < MapColumns ? "," : lineEnd;
			}
		}
		return text;
	}

	// Writes the bytes unchanged, so line ends and byte-order marks reach the reader as given. The
	// cells are returned by value and outlive the temporary directory.
	StageCells Read(const std::string& bytes)
	{
		orx::test::TempDir dir;
		dir.writeBytes("map.txt", bytes);
		return ReadStageCells(orx::platform::text::FromUTF8(dir.nativeChild("map.txt")));
	}

	// The value Rows wrote at a flat index: 89 is row 1, column 0, and gives 1.
	int Expected(const int index) { return (index / MapColumns + index % MapColumns) % 7; }
}

TEST(StageMap, FifteenRowsOf89ValuesFillEveryCellInRowOrder)
{
	const StageCells cells = Read(Rows(15));
	for (int i = 0; i < MapCells; ++i)
	{
		ASSERT_EQ(cells[i], Expected(i)) << i;
	}
}

TEST(StageMap, LineEndsAreOnlySeparators)
{
	const StageCells lf = Read(Rows(15));
	// The CR stays at the end of the row's last token, where reading only the leading integer
	// ignores it.
	EXPECT_EQ(Read(Rows(15, "\r\n")), lf) << "CR LF loads like LF";
	EXPECT_EQ(Read("\xEF\xBB\xBF" + Rows(15)), lf) << "a UTF-8 byte-order mark is not part of the first token";

	std::string noFinalLineFeed = Rows(15);
	// The last token is then ended by the end of the file alone and must still count.
	noFinalLineFeed.pop_back();
	EXPECT_EQ(Read(noFinalLineFeed), lf);
}

TEST(StageMap, NinetyValuesOnALineShiftEveryFollowingCell)
{
	std::string text = Rows(15);
	const size_t firstLineEnd = text.find('\n');
	// Inserted before the line feed, the 6 becomes the 90th value and takes index 89. Rows are not
	// realigned at line ends, so the rest moves up by one and the last value falls off the end.
	text.insert(firstLineEnd, ",6");
	const StageCells cells = Read(text);
	EXPECT_EQ(cells[MapColumns - 1], Expected(MapColumns - 1));
	EXPECT_EQ(cells[MapColumns], 6) << "the extra value opens the second row";
	for (int i = MapColumns + 1; i < MapCells; ++i)
	{
		ASSERT_EQ(cells[i], Expected(i - 1)) << i;
	}
}

TEST(StageMap, TrailingCommaCountsAsAnExtraEmptyCell)
{
	std::string text = Rows(15);
	// The comma and the line feed now enclose an empty token. It is not skipped but fills index 89
	// with 0, and the second row starts at index 90.
	text.insert(text.find('\n'), ",");
	const StageCells cells = Read(text);
	EXPECT_EQ(cells[MapColumns], 0);
	EXPECT_EQ(cells[MapColumns + 1], Expected(MapColumns));
}

TEST(StageMap, AShortFileLeavesTheRestEmptyAndALongOneIsCut)
{
	// Three full rows fill indices 0 to 266, so the two extra values land at 267 and 268.
	const StageCells shortMap = Read(Rows(3) + "5,5");
	EXPECT_EQ(shortMap[3 * MapColumns], 5);
	EXPECT_EQ(shortMap[3 * MapColumns + 1], 5);
	for (int i = 3 * MapColumns + 2; i < MapCells; ++i)
	{
		ASSERT_EQ(shortMap[i], 0) << i;
	}
	EXPECT_EQ(Read(Rows(15) + Rows(2)), Read(Rows(15)));
	EXPECT_EQ(Read(""), StageCells{});
	// A file that cannot be opened gives the same empty map as an empty file.
	EXPECT_EQ(ReadStageCells(u"/nonexistent/MapData9.txt"), StageCells{});
}

TEST(StageMap, TokensAreReadAsTheirLeadingInteger)
{
	// The reader does not limit values to known cell codes: -1, 7 and 12 come through unchanged,
	// and a token without a leading number gives 0.
	const struct { const char* token; int value; } cases[] = {
		{ "5", 5 }, { " 3", 3 }, { "+4", 4 }, { "-1", -1 }, { "2x", 2 }, { "x2", 0 }, { "", 0 },
		{ "7", 7 }, { "12", 12 }, { "\t1\r", 1 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.token);
		// The second value shows that an odd token uses up its own cell and no more.
		const StageCells cells = Read(std::string(c.token) + ",1");
		EXPECT_EQ(cells[0], c.value);
		EXPECT_EQ(cells[1], 1);
	}
}

TEST(StageMap, StagesPickTheirFilesAndDetectionRanges)
{
	// Stage indices count from 0 but file numbers from 1, so index 3 reads MapData4.
	const struct { int index; const char16_t* path; float range; } cases[] = {
		{ 0, u"engine\\data\\MapData1.txt", 400 },
		{ 1, u"engine\\data\\MapData2.txt", 300 },
		{ 2, u"engine\\data\\MapData3.txt", 300 },
		{ 3, u"engine\\data\\MapData4.txt", 800 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.index);
		EXPECT_EQ(StageMapPath(c.index), c.path);
		EXPECT_EQ(StageDetectRange(c.index), c.range);
	}
}
