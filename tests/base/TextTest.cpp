// Text helpers, the code-page conversions and the UTF-8 / UTF-16 round trips.
#include <gtest/gtest.h>
#include <vector>
#include "engine/base/StringFunctions.hpp"
#include "engine/base/TextConversion.hpp"
#include "engine/platform/text/Unicode.hpp"

using namespace orx;

// Holds the text helpers and the conversions to fixed results, mostly through tables of cases
// whose name SCOPED_TRACE adds to a failure. The tests share no state and can run alone or in any
// order. Text that a conversion cannot map is expected to come out with replacement characters,
// not to make the call fail.
TEST(StringFunctions, Basics)
{
	EXPECT_EQ(ToLower(u"AbC-Z\u00C4"), u"abc-z\u00C4");
	EXPECT_EQ(PadLeft(u"7", 3, u'0'), u"007");
	EXPECT_EQ(PadLeft(u"1234", 3, u'0'), u"1234");
	// Padding goes in front of the whole text, the sign included, so this is not "-005". A width
	// at or below the length, negative ones too, leaves the text as it is.
	EXPECT_EQ(PadLeft(u"-5", 4, u'0'), u"00-5");
	EXPECT_EQ(PadLeft(u"x", -1, u'0'), u"x");
	EXPECT_EQ(Replace(u"a\\b\\c", u'\\', u'/'), u"a/b/c");
	EXPECT_TRUE(StartsWith(u"engine/data", u"engine"));
	EXPECT_FALSE(StartsWith(u"eng", u"engine"));
	EXPECT_TRUE(StartsWith(u"abc", u""));
	EXPECT_TRUE(StartsWith(u"#x", u'#'));
	EXPECT_FALSE(StartsWith(u"", u'#'));
	EXPECT_TRUE(EndsWith(u"a.png", u".png"));
	EXPECT_FALSE(EndsWith(u"png", u".png"));
	EXPECT_TRUE(IsAlpha(u'q'));
	EXPECT_FALSE(IsAlpha(u'\u00E9'));
	EXPECT_TRUE(IsControl(u'\t'));
	EXPECT_TRUE(IsControl(u'\x7F'));
	// U+0085 counts as a control character although it lies outside ASCII, whereas IsAlpha above
	// turns down a letter outside ASCII.
	EXPECT_TRUE(IsControl(u'\x85'));
	EXPECT_FALSE(IsControl(u' '));
	EXPECT_FALSE(IsControl(u'あ'));
}

TEST(StringFunctions, Split)
{
	struct Case { const char* name; const char16_t* text; std::vector<String> parts; };
	// n separators give n + 1 parts with the empty ones kept; only the empty text gives no part
	// instead of one empty part.
	const Case cases[] = {
		{ "empty", u"", {} },
		{ "lone separator", u",", { u"", u"" } },
		{ "no separator", u"abc", { u"abc" } },
		{ "empty middle", u"a,,b", { u"a", u"", u"b" } },
		{ "trailing", u"a,", { u"a", u"" } },
		{ "leading", u",a", { u"", u"a" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(Split(c.text, u','), c.parts);
	}
}

TEST(StringFunctions, WrapText)
{
	struct Case { const char* name; const char16_t* text; int32 width; const char16_t* want; };
	// A break goes in only when another character follows a full line, so a text of exactly the
	// width gets no LF at its end. In "ab\nabcd" the count starts again after the LF; without that
	// the break would come after the second a. A width of 0 turns wrapping off.
	const Case cases[] = {
		{ "breaks at width", u"abcdef", 3, u"abc\ndef" },
		{ "exact width needs no break", u"abc", 3, u"abc" },
		{ "CR dropped, LF restarts the line", u"ab\r\ncd", 1, u"a\nb\nc\nd" },
		{ "LF resets the count", u"ab\nabcd", 3, u"ab\nabc\nd" },
		{ "no width", u"abcdef", 0, u"abcdef" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(WrapText(c.text, c.width), c.want);
	}
}

TEST(TextConversion, CodePageRoundTrips)
{
	struct Case { const char* name; const char16_t* text; std::string narrow; };
	// ASCII and half-width katakana take one byte each, the other Japanese characters two: the
	// seven of the second case make 14 bytes.
	const Case cases[] = {
		{ "ascii", u"Hue Duel", "Hue Duel" },
		{ "japanese", u"日本語テキスト", "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67" },
		{ "half-width katakana", u"ｱｲｳ", "\xb1\xb2\xb3" },
		{ "yen sign and backslash", u"\\", "\\" },
		{ "empty", u"", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(ToNarrow(c.text), c.narrow);
		EXPECT_EQ(Narrow(String(c.text)), c.narrow);
		EXPECT_EQ(ToWide(c.narrow), c.text);
	}
}

TEST(TextConversion, CharactersTheCodePageLacksAreReplaced)
{
	// Narrowing puts '?' for each character CP932 has no form for (U+00E9, U+1F600 as one
	// surrogate pair, a lone surrogate); the rest of the text stays.
	const std::string nichi = "\x93\xfa", hon = "\x96\x7b";
	struct Narrowing { const char* name; const char16_t* text; std::string narrow; };
	// The literal with \xD800 is split before b, since b is a hex digit and would become part of
	// the escape.
	const Narrowing narrowings[] = {
		{ "accented letter", u"caf\u00E9", "caf?" },
		{ "between japanese", u"日\u00E9本", nichi + "?" + hon },
		{ "surrogate pair", u"a\U0001F600b", "a?b" },
		{ "lone surrogate", u"a\xD800" u"b", "a?b" },
		{ "lone surrogate at the end", u"ab\xDC00", "ab?" },
		{ "nothing convertible", u"\u00E9\u00E8", "??" },
	};
	for (const Narrowing& c : narrowings)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(ToNarrow(c.text), c.narrow);
		EXPECT_EQ(Narrow(String(c.text)), c.narrow);
	}

	// Widening puts U+30FB for each byte sequence that is not CP932; a lead byte takes the byte
	// after it along.
	struct Widening { const char* name; std::string narrow; const char16_t* text; };
	// In the second case both bytes become one U+30FB and the character after them is still read
	// from its own first byte. The last case shows that a '?' from narrowing stays a plain '?':
	// the accented letter does not come back.
	const Widening widenings[] = {
		{ "lone lead byte at the end", "ab\x82", u"ab\u30FB" },
		{ "unassigned double byte", "a\x85\x40" + nichi, u"a\u30FB日" },
		{ "replacement read back", "caf?", u"caf?" },
	};
	for (const Widening& c : widenings)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(ToWide(c.narrow), c.text);
	}
}

TEST(TextConversion, WidenIsByteByByte)
{
	EXPECT_EQ(Widen("-12.5"), u"-12.5");
	// The byte is extended as a signed char: 0xFF is -1 and becomes 0xFFFF, not 0x00FF. Widen
	// therefore suits ASCII, and code-page text needs ToWide.
	EXPECT_EQ(Widen("\xff"), String(1, char16_t(0xFFFF)));
}

TEST(Unicode, UTF8RoundTrips)
{
	const String texts[] = { u"", u"abc", u"日本語", u"\U0001F600 emoji", u"\u00E9\u0000x" };
	for (const String& text : texts)
	{
		EXPECT_EQ(platform::text::FromUTF8(platform::text::ToUTF8(text)), text);
	}
	// Pins the bytes themselves, because two conversions that were wrong in matching ways would
	// still pass the round trips.
	EXPECT_EQ(platform::text::ToUTF8(u"日"), "\xe6\x97\xa5");
	// An overlong form of '/' must not decode to a slash; each of its bytes is replaced.
	EXPECT_EQ(platform::text::FromUTF8("\xc0\xaf"), u"\uFFFD\uFFFD");
}
