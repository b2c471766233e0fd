// DateTime: the local clock, the pattern formatter and the day of the week.
#include "engine/base/DateTime.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/StringFunctions.hpp"
#include "engine/platform/time/Clock.hpp"

namespace orx
{
	namespace
	{
		// Turns platform clock readings into DateTime fields and writes such fields out through a
		// pattern. format() splits the pattern into runs of one repeated letter and hands each run
		// to AppendToken(), which finds it in DateTimeTokens and switches on its position. Weekday
		// tokens go through dayOfWeek(), computed from the date on each call, and then into name
		// tables whose eighth entry takes results outside 0 to 6.
		constexpr StringView MonthNames[12] = {
			u"January", u"February", u"March", u"April", u"May", u"June",
			u"July", u"August", u"September", u"October", u"November", u"December",
		};

		constexpr StringView WeekdayNames[8] = {
			u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"null",
		};

		constexpr StringView JapaneseWeekdayNames[8] = {
			u"日", u"月", u"火", u"水", u"木", u"金", u"土", u"null",
		};

		constexpr StringView DayHalves[2] = { u"AM", u"PM" };

		String Padded(const int32 value, const int32 width)
		{
			return PadLeft(Format(value), width, u'0');
		}

		StringView MonthName(const int32 month)
		{
			return (month >= 1 && month <= 12) ? MonthNames[month - 1] : StringView();
		}

		// The remainder in dayOfWeek() can be negative for a negative year; slot 7 keeps such a
		// value inside the tables.
		int32 WeekdayIndex(const int32 dayOfWeek)
		{
			return (dayOfWeek >= 0 && dayOfWeek <= 6) ? dayOfWeek : 7;
		}

		// The case numbers are positions in DateTimeTokens, so reordering or inserting tokens
		// there means renumbering here. A run with no match, such as yyy, keeps index -1 and adds
		// nothing.
		void AppendToken(String& out, const StringView token, const DateTime& t)
		{
			int32 index = -1;
			for (size_t i = 0; i < DateTimeTokens.size(); ++i)
			{
				if (DateTimeTokens[i] == token)
				{
					index = static_cast<int32>(i);
					break;
				}
			}
			switch (index)
			{
			case 0: out += Padded(t.year, 4); break;
			case 1: out += Padded(t.year % 100, 2); break;
			case 2: out += Format(t.year); break;
			case 3: out += MonthName(t.month); break;
			case 4: out += MonthName(t.month).substr(0, 3); break;
			case 5: out += Padded(t.month, 2); break;
			case 6: out += Format(t.month); break;
			case 7: out += Padded(t.day, 2); break;
			case 8: out += Format(t.day); break;
			case 9: out += t.weekdayName(); break;
			case 10: out += t.weekdayName().substr(0, 3); break;
			case 11: out += t.japaneseWeekdayName(); break;
			case 12: out += DayHalves[t.hour < 12 ? 0 : 1]; break;
			case 13: out += Padded(t.hour, 2); break;
			case 14: out += Format(t.hour); break;
			case 15: out += Padded(t.hour % 12, 2); break;
			case 16: out += Format(t.hour % 12); break;
			case 17: out += Padded(t.minute, 2); break;
			case 18: out += Padded(t.second, 2); break;
			// Fractions are cut, not rounded: 45 ms gives 0, 04 and 045 for S, SS and SSS.
			case 19: out += Format(t.milliseconds / 100); break;
			case 20: out += Padded(t.milliseconds / 10, 2); break;
			case 21: out += Padded(t.milliseconds, 3); break;
			default: break;
			}
		}

		bool IsAsciiLetter(const char16_t c)
		{
			return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
		}
	}

	DateTime DateTime::Now()
	{
		const platform::time::LocalTime t = platform::time::NowLocal();
		return DateTime(t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
	}

	DateTime DateTime::FromUnixTime(const int64 seconds, const int64 nanoseconds)
	{
		const platform::time::LocalTime t = platform::time::ToLocal(seconds, nanoseconds);
		return DateTime(t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
	}

	String DateTime::format(const StringView pattern) const
	{
		String out;
		String token;
		bool inQuotes = false;

		const auto flush = [&]()
		{
			if (!token.empty())
			{
				AppendToken(out, token, *this);
				token.clear();
			}
		};

		for (size_t i = 0; i < pattern.size(); ++i)
		{
			const char16_t c = pattern[i];
			if (!inQuotes && IsAsciiLetter(c))
			{
				// A change of letter ends the token, so yyyyMMdd splits into three tokens without
				// separators.
				if (!token.empty() && token.front() != c)
				{
					flush();
				}
				token.push_back(c);
				continue;
			}

			flush();
			if (c == u'\'')
			{
				// A doubled quote adds one quote and leaves inQuotes as it is, both inside and
				// outside quoted text.
				if (i + 1 < pattern.size() && pattern[i + 1] == u'\'')
				{
					out.push_back(u'\'');
					++i;
				}
				else
				{
					inQuotes = !inQuotes;
				}
				continue;
			}
			out.push_back(c);
		}
		// A pattern that ends in a letter still holds its last token here.
		flush();
		return out;
	}

	int32 DateTime::dayOfWeek() const
	{
		int32 y = year;
		int32 m = month;
		// January and February count as months 13 and 14 of the year before, which puts the leap
		// day at the end of the counted year. For 2024-01-01, m is 13 and y is 2023: 35 + 5 + 505
		// + 1 + 2023 - 20 = 2549, remainder 1, Monday.
		if (m == 1 || m == 2)
		{
			m += 12;
			y -= 1;
		}
		return ((13 * m + 8) / 5 + y / 400 + y / 4 + day + y - y / 100) % 7;
	}

	String DateTime::weekdayName() const
	{
		return String(WeekdayNames[WeekdayIndex(dayOfWeek())]);
	}

	String DateTime::japaneseWeekdayName() const
	{
		return String(JapaneseWeekdayNames[WeekdayIndex(dayOfWeek())]);
	}
}
