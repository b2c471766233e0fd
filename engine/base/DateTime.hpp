// DateTime: a local calendar time with a pattern formatter and the day of the week.
#pragma once
#include <array>
#include "engine/base/String.hpp"

namespace orx
{
	// The tokens DateTime::format understands, longest first within each letter.
	inline constexpr std::array<StringView, 22> DateTimeTokens = {
		u"yyyy", u"yy", u"y", u"MMMM", u"MMM", u"MM", u"M", u"dd", u"d", u"EEEE", u"EEE", u"E",
		u"a", u"HH", u"H", u"hh", u"h", u"mm", u"ss", u"S", u"SS", u"SSS",
	};

	struct DateTime
	{
		int32 year = 0;
		int32 month = 1;
		int32 day = 1;
		int32 hour = 0;
		int32 minute = 0;
		int32 second = 0;
		int32 milliseconds = 0;

		constexpr DateTime() = default;

		constexpr DateTime(const int32 y, const int32 mo, const int32 d, const int32 h = 0, const int32 mi = 0,
			const int32 s = 0, const int32 ms = 0)
			: year(y), month(mo), day(d), hour(h), minute(mi), second(s), milliseconds(ms) {}

		// The local time now.
		static DateTime Now();

		// A system-clock point (seconds and nanoseconds since 1970 UTC) in local time.
		static DateTime FromUnixTime(int64 seconds, int64 nanoseconds = 0);

		// Letters form tokens (yyyy, MM, dd, HH, mm, ss, SSS, ...); text in single quotes is literal,
		// two single quotes give one; unknown runs of letters give nothing.
		String format(StringView pattern) const;

		// 0 Sunday to 6 Saturday.
		int32 dayOfWeek() const;

		// "Sunday" .. "Saturday", or "null" for a day outside the table.
		String weekdayName() const;

		// "日" .. "土", or "null" for a day outside the table.
		String japaneseWeekdayName() const;

		constexpr bool operator==(const DateTime&) const = default;
	};
}
