// Format of every argument kind, the double conversion and FormatDataSize.
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include "engine/base/Format.hpp"

using namespace orx;

// Turns lists of arguments and byte counts into UTF-16 text and compares the whole result, so a
// stray separator or digit fails a test. The number tables hold results computed while the table
// is built; the loop only compares them and names the case through SCOPED_TRACE. The data-size
// table holds plain inputs instead and formats inside its loop. DecimalPlace travels through
// Format as an argument of its own, adds no text and governs the doubles after it.
TEST(Format, MixesArgumentKindsWithoutSeparators)
{
	EXPECT_EQ(Format(1, String(u"a"), 2.5, true, u'x'), u"1a2.5truex");
	EXPECT_EQ(Format(u"[", false, u"]"), u"[false]");
	EXPECT_EQ(Format(), u"");
}

TEST(Format, NarrowTextIsUtf8NotABool)
{
	// A pointer converts to bool implicitly, so without its own text path this argument would
	// print as "true".
	const char* pointer = "ptr";
	const std::string owned = "\xE6\x97\xA5\xE6\x9C\xAC"; // 日本 in UTF-8
	EXPECT_EQ(Format("x=", 3), u"x=3");
	EXPECT_EQ(Format(pointer, 1), u"ptr1");
	EXPECT_EQ(Format(owned, u'!'), u"日本!");
	EXPECT_EQ(Format(std::string_view("a"), String(u"b")), u"ab");
}

TEST(Format, Integers)
{
	struct Case { const char* name; String got; const char16_t* want; };
	// The int32 minimum has no positive counterpart, so negating it before taking digits would
	// overflow. uint8 is a character type in C++ and must still give digits.
	const Case cases[] = {
		{ "zero", Format(0), u"0" },
		{ "negative int32", Format(int32(-42)), u"-42" },
		{ "int32 min", Format(std::numeric_limits<int32>::min()), u"-2147483648" },
		{ "uint32 max", Format(std::numeric_limits<uint32>::max()), u"4294967295" },
		{ "int64", Format(int64(-9000000000)), u"-9000000000" },
		{ "uint8 is a number", Format(uint8(200)), u"200" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.got, c.want);
	}
}

TEST(Format, Doubles)
{
	struct Case { const char* name; String got; const char16_t* want; };
	// Five places are the default. 2.5 and 0.125 are exact in binary, so they are true ties and go
	// away from zero. Stripping zeros stops at the point: 9.999 at two places becomes 10.00, then
	// "10", and 20.0 keeps its zero.
	const Case cases[] = {
		{ "whole", Format(3.0), u"3" },
		{ "half", Format(0.5), u"0.5" },
		{ "rounded to 5 places", Format(1.23456789), u"1.23457" },
		{ "whole keeps its zeros", Format(100.0), u"100" },
		{ "zero", Format(0.0), u"0" },
		{ "negative zero", Format(-0.0), u"0" },
		{ "tiny negative rounds to 0", Format(-0.000001), u"0" },
		{ "tiny", Format(1e-6), u"0" },
		{ "just visible", Format(0.000005), u"0.00001" },
		{ "negative", Format(-2.75), u"-2.75" },
		{ "large", Format(123456789.0), u"123456789" },
		{ "huge", Format(1e20), u"100000000000000000000" },
		{ "2 places", Format(DecimalPlace(2), 3.14159), u"3.14" },
		{ "trailing zeros never stay", Format(DecimalPlace(2), 1.5), u"1.5" },
		{ "0 places", Format(DecimalPlace(0), 2.4), u"2" },
		{ "0 places keeps integer zeros", Format(DecimalPlace(0), 20.0), u"20" },
		{ "exact half rounds away from zero", Format(DecimalPlace(0), 2.5), u"3" },
		{ "negative half", Format(DecimalPlace(0), -2.5), u"-3" },
		{ "quarter half up", Format(DecimalPlace(2), 0.125), u"0.13" },
		{ "below half", Format(DecimalPlace(1), 0.149), u"0.1" },
		{ "rounding carries", Format(DecimalPlace(2), 9.999), u"10" },
		{ "places apply only after", Format(1.234567, DecimalPlace(1), 1.26), u"1.234571.3" },
		{ "float argument", Format(0.25f), u"0.25" },
		{ "many places", Format(DecimalPlace(20), 0.1), u"0.10000000000000000555" },
		{ "largest double", Format(DecimalPlace(300), std::numeric_limits<double>::max()).substr(0, 6), u"179769" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.got, c.want);
	}
}

TEST(Format, NonFiniteDoublesDoNotCrash)
{
	EXPECT_EQ(Format(std::numeric_limits<double>::infinity()), u"inf");
	EXPECT_EQ(Format(-std::numeric_limits<double>::infinity()), u"-inf");
	EXPECT_EQ(Format(std::numeric_limits<double>::quiet_NaN()), u"nan");
	// The places asked for do not matter to a value without digits.
	EXPECT_EQ(Format(DecimalPlace(300), std::numeric_limits<double>::infinity()), u"inf");
}

TEST(FormatDataSize, PicksTheUnitAndPlaces)
{
	struct Case { int64 bytes; const char16_t* want; };
	// 10229 / 1024 is 9.989, shown as 9.99, while 150.5 gets no places and rounds to 151. The
	// int64 maximum is one byte short of 8 EiB and rounds up to it.
	const Case cases[] = {
		{ 0, u"0B" },
		{ 1023, u"1023B" },
		{ 1024, u"1KiB" },
		{ 1536, u"1.5KiB" },
		{ 10229, u"9.99KiB" },
		{ 10 * 1024, u"10KiB" },
		{ 150 * 1024 + 512, u"151KiB" },
		{ 2147483648, u"2GiB" },
		{ std::numeric_limits<int64>::max(), u"8EiB" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.bytes);
		EXPECT_EQ(FormatDataSize(c.bytes), c.want);
	}
}
