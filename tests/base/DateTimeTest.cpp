// DateTime::format tokens and quoting, the day of the week, and the clock readers.
#include <gtest/gtest.h>
#include "engine/base/DateTime.hpp"
#include "engine/base/Time.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/time/Clock.hpp"

using namespace orx;

// Checks how a DateTime is turned into text and weekdays, then the functions that read the clock
// or wait. The calendar tests compare fixed dates with fixed text. The clock tests work on
// process-wide state, the TZ variable and the sleep observer, and put it aside again before they
// end. Waiting times are checked from below only, since the system may take longer.
TEST(DateTime, FormatTokens)
{
	const DateTime t(2014, 3, 5, 7, 8, 9, 12);
	struct Case { const char16_t* pattern; DateTime time; const char16_t* want; };
	// Runs of one letter form a token, so "dMM" splits into 5 and 03. S takes the leading digits
	// of the three-digit milliseconds: 5 is 005, so S gives 0. Padding goes before the sign, which
	// makes year -5 "00-5". Hour 0 stays 0 in the 12-hour form, unknown runs such as yyy vanish,
	// and an unclosed quote runs to the end.
	const Case cases[] = {
		{ u"yyyy/M/d HH:mm:ss", t, u"2014/3/5 07:08:09" },
		{ u"yyyyMMdd-HHmmss-SSS", t, u"20140305-070809-012" },
		{ u"yy y", DateTime(2009, 1, 1), u"09 2009" },
		{ u"yyyy", DateTime(42, 1, 1), u"0042" },
		{ u"yyyy", DateTime(-5, 1, 1), u"00-5" },
		{ u"MMMM MMM", t, u"March Mar" },
		{ u"MMMM|MMM|MM", DateTime(2014, 13, 1), u"||13" },
		{ u"dd d", t, u"05 5" },
		{ u"EEEE EEE E", t, u"Wednesday Wed 水" },
		{ u"a", DateTime(2014, 3, 5, 11, 59), u"AM" },
		{ u"a", DateTime(2014, 3, 5, 12, 0), u"PM" },
		{ u"'at' h a", DateTime(2014, 3, 5, 13, 0), u"at 1 PM" },
		{ u"HH H hh h", DateTime(2014, 3, 5, 0, 0), u"00 0 00 0" },
		{ u"hh h", DateTime(2014, 3, 5, 21, 0), u"09 9" },
		{ u"S SS SSS", DateTime(2014, 3, 5, 0, 0, 0, 987), u"9 98 987" },
		{ u"S SS SSS", DateTime(2014, 3, 5, 0, 0, 0, 5), u"0 00 005" },
		{ u"''", t, u"'" },
		{ u"'it''s' d", t, u"it's 5" },
		{ u"yyy-MMMMM-Q", t, u"--" },
		{ u"dMM", t, u"503" },
		{ u"'HH", t, u"HH" },
		{ u"ss.", t, u"09." },
		{ u"", t, u"" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(platform::text::ToUTF8(c.pattern));
		EXPECT_EQ(c.time.format(c.pattern), c.want);
	}
}

TEST(DateTime, DayOfWeek)
{
	// Days count from Sunday as 0 to Saturday as 6.
	struct Case { DateTime date; int32 day; const char16_t* name; const char16_t* japanese; };
	const Case cases[] = {
		{ DateTime(2014, 3, 1), 6, u"Saturday", u"土" },
		{ DateTime(2014, 3, 5), 3, u"Wednesday", u"水" },
		{ DateTime(2000, 1, 1), 6, u"Saturday", u"土" },
		{ DateTime(2000, 2, 29), 2, u"Tuesday", u"火" },
		{ DateTime(2026, 12, 13), 0, u"Sunday", u"日" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(platform::text::ToUTF8(c.date.format(u"yyyy-MM-dd")));
		EXPECT_EQ(c.date.dayOfWeek(), c.day);
		EXPECT_EQ(c.date.weekdayName(), c.name);
		EXPECT_EQ(c.date.japaneseWeekdayName(), c.japanese);
	}
	// A year far before the calendar gives a negative remainder: the "null" entry.
	EXPECT_EQ(DateTime(-1000, 3, 3).weekdayName(), u"null");
}

TEST(DateTime, NowAndFromUnixTimeAreLocalCalendarTimes)
{
	const DateTime now = DateTime::Now();
	EXPECT_GE(now.year, 2024);
	EXPECT_GE(now.month, 1);
	EXPECT_LE(now.month, 12);
	EXPECT_GE(now.milliseconds, 0);
	EXPECT_LE(now.milliseconds, 999);

	setenv("TZ", "UTC", 1);
	// tzset() makes the C library take up the changed TZ before the next conversion.
	tzset();
	EXPECT_EQ(DateTime::FromUnixTime(1394003289, 12500000), DateTime(2014, 3, 5, 7, 8, 9, 12));
	// A negative nanosecond part borrows from the seconds: 9 s minus 1 ms is 8 s and 999 ms.
	EXPECT_EQ(DateTime::FromUnixTime(1394003289, -1000000), DateTime(2014, 3, 5, 7, 8, 8, 999));
	setenv("TZ", "Asia/Tokyo", 1);
	tzset();
	EXPECT_EQ(DateTime::FromUnixTime(1394003289, 0).hour, 16);
	unsetenv("TZ");
	tzset();
}

namespace
{
	// Global because the observer is a plain function pointer and cannot carry a list of its own.
	std::vector<uint32> g_sleeps;

	void RecordSleep(const uint32 ms)
	{
		g_sleeps.push_back(ms);
	}
}

TEST(PreciseSleep, SleepsOnlyTheFarPartAndWaitsAtLeastTheTime)
{
	platform::time::SetSleepObserver(&RecordSleep);
	struct Case { double ms; std::vector<uint32> sleeps; };
	// The expected sleeps are the whole milliseconds less 16, from 20 ms upwards: 25 - 16 = 9. The
	// remainder passes without an observed sleep.
	const Case cases[] = {
		{ 0.0, {} },
		{ -5.0, {} },
		{ 1.5, {} },
		{ 19.9, {} },
		{ 20.0, { 4 } },
		{ 25.7, { 9 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.ms);
		g_sleeps.clear();
		const uint64 start = platform::time::Microseconds();
		PreciseSleep(c.ms);
		const double waited = (platform::time::Microseconds() - start) / 1000.0;
		EXPECT_EQ(g_sleeps, c.sleeps);
		EXPECT_GE(waited, c.ms);
	}
	platform::time::SetSleepObserver(nullptr);
}

TEST(ElapsedMilliseconds, Advances)
{
	const uint32 start = ElapsedMilliseconds();
	platform::time::SleepMilliseconds(3);
	// Casting the difference back to uint32 keeps it right even if the counter wraps in between.
	EXPECT_GE(static_cast<uint32>(ElapsedMilliseconds() - start), 3u);
}
