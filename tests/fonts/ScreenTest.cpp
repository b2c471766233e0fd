// On-screen messages: the line queue, wrapping into rows and the rows kept for drawing.
#include <algorithm>
#include "fonts/FontTestSupport.hpp"
#include "engine/graphics/Screen.hpp"

using namespace orx;
using orx::test::FontTest;

TEST(Screen, KeepsTheLastHundredLines)
{
	CScreen screen;
	// One line more than the queue holds: printing 0 to 100 pushes out "0", which leaves "1" at
	// the front and "100" at the back.
	for (int i = 0; i < 101; ++i)
	{
		screen.println(Format(i));
	}
	ASSERT_EQ(screen.lines().size(), 100u);
	EXPECT_EQ(screen.lines().front(), u"1");
	EXPECT_EQ(screen.lines().back(), u"100");
}

TEST(Screen, PrintSplitsAtLineBreaksOnly)
{
	CScreen screen;
	screen.print(u"one\ntw");
	// Text after the last line feed stays in the current line, so "tw" and "o\r" join there. A
	// carriage return is no break and is kept as an ordinary character.
	screen.print(u"o\r");
	ASSERT_EQ(screen.lines().size(), 1u);
	EXPECT_EQ(screen.lines()[0], u"one");
	EXPECT_EQ(screen.currentLine(), u"two\r");
	// println adds its text to the pending line before it commits it, so the line is "two\r!" and
	// not a separate "!".
	screen.println(u"!");
	EXPECT_EQ(screen.lines()[1], u"two\r!");
	EXPECT_EQ(screen.currentLine(), u"");
	screen.clear();
	EXPECT_TRUE(screen.lines().empty());
}

TEST(Screen, ComposedRows)
{
	struct Case
	{
		const char* name;
		std::vector<String> printed;
		int32 maxChars, maxLines;
		String composed;
	};
	// Each row ends in a line feed in the composed text. Sixty x wrap at 10 into six rows, of
	// which five are kept, with no room left for "0". The case limited to three rows gives four:
	// "c" and "b" take two, and the older line that reaches the limit is still kept whole with
	// both its rows.
	const Case cases[] = {
		{ "current line wraps below the committed ones", { u"done\n", u"abcdefghijklmnopqrstuvwxy" }, 10, 5,
			u"done\nabcdefghij\nklmnopqrst\nuvwxy\n" },
		{ "text without a final break is the last row", { u"a\nb" }, 10, 5, u"a\nb\n" },
		{ "newest rows stay", { u"1\n2\n3\n4\n5\n6\n7\n" }, 10, 5, u"3\n4\n5\n6\n7\n" },
		{ "a long current line alone fills the rows", { u"0\n", String(60, u'x') }, 10, 5,
			String(10, u'x') + u"\n" + String(10, u'x') + u"\n" + String(10, u'x') + u"\n" + String(10, u'x')
				+ u"\n" + String(10, u'x') + u"\n" },
		{ "the last committed line keeps all its rows", { u"aaaaaaaaaaaaaaa\n", u"b\n", u"c" }, 10, 3,
			u"aaaaaaaaaa\naaaaa\nb\nc\n" },
		{ "nothing printed", {}, 10, 5, u"" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CScreen screen;
		for (const String& s : c.printed)
		{
			screen.print(s);
		}
		EXPECT_EQ(screen.compose(c.maxChars, c.maxLines), c.composed);
	}
}

TEST_F(FontTest, ScreenDrawsShadowThenTextWithinTheClientLimits)
{
	CScreen screen;
	screen.print(String(200, u'm'));
	screen.draw(true, 1280, 600);
	// 80 characters a row at 1280 pixels.
	EXPECT_EQ(screen.composedText(), String(80, u'm') + u"\n" + String(80, u'm') + u"\n" + String(40, u'm') + u"\n");
	// The shadow and the text emit the same glyphs in the same order, so vertex i of the first
	// half matches vertex half + i of the second. The shadow lies one unit further along both
	// axes.
	const auto v = sprite->batch().currentVertices();
	ASSERT_FALSE(v.empty());
	EXPECT_EQ(v.front().color, Color(0, 0, 0, 255));
	EXPECT_EQ(v.back().color, Color(255, 255, 255, 255));
	ASSERT_EQ(v.size() % 2, 0u);
	const size_t half = v.size() / 2;
	EXPECT_FLOAT_EQ(v[0].x - v[half].x, 1.0f);
	EXPECT_FLOAT_EQ(v[0].y - v[half].y, 1.0f);

	// The minimums apply to a tiny client area.
	screen.clear();
	screen.print(String(25, u'q'));
	// The preceding clear() marks a change, so this unforced draw composes the new text. At 16
	// pixels a character, 100 pixels would give 6 a row, which is raised to 10.
	screen.draw(false, 100, 50);
	EXPECT_EQ(screen.composedText(), String(10, u'q') + u"\n" + String(10, u'q') + u"\n" + String(5, u'q') + u"\n");
}

TEST_F(FontTest, ScreenDrawsOnlyWhenAskedOrChanged)
{
	CScreen screen;
	screen.draw(false, 640, 480);
	EXPECT_EQ(sprite->batch().vertexCount(), 0u); // nothing printed: nothing visible
	screen.println(u"hello");
	screen.draw(false, 640, 480);
	EXPECT_EQ(sprite->batch().vertexCount(), 0u); // printing does not mark a change
	screen.draw(true, 640, 480);
	// Two passes, shadow and text, of five glyphs with four vertices each: 40.
	EXPECT_EQ(sprite->batch().vertexCount(), 2u * 5u * 4u);
	screen.clear();
	screen.draw(false, 640, 480);
	EXPECT_EQ(screen.composedText(), u"");
}

// As many rows as 24 pixels of the client height hold, and never fewer than 5: the newest stay.
TEST_F(FontTest, ScreenKeepsOneRowPer24PixelsOfHeightAndAtLeastFive)
{
	struct Case
	{
		int32 height;
		size_t rows;
	};
	// The heights sit on either side of a multiple of 24, as the division rounds down: 143 gives 5
	// and 144 gives 6, 623 gives 25 and 624 gives 26.
	const Case cases[] = { { 1, 5 }, { 50, 5 }, { 143, 5 }, { 144, 6 }, { 167, 6 }, { 600, 25 }, { 623, 25 }, { 624, 26 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.height);
		CScreen screen;
		// Forty lines exceed the largest row count, 26, so it is the height that limits the
		// result. With 26 rows the oldest one kept is 40 - 26 = "14".
		for (int i = 0; i < 40; ++i)
		{
			screen.println(Format(i));
		}
		screen.draw(true, 640, c.height);
		const String& text = screen.composedText();
		ASSERT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), u'\n')), c.rows);
		// The oldest row kept, then the rest up to the newest.
		EXPECT_EQ(text.substr(0, text.find(u'\n')), Format(40 - static_cast<int>(c.rows)));
		EXPECT_EQ(text.substr(text.size() - 3), u"39\n");
	}
}
