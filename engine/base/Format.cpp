// Format of strings, integers, doubles, booleans and characters; LogFormat; FormatDataSize.
#include "engine/base/Format.hpp"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include "engine/api/Log.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		void AppendAscii(String& out, const char* first, const char* last)
		{
			for (; first != last; ++first)
			{
				out.push_back(static_cast<char16_t>(static_cast<signed char>(*first)));
			}
		}

		// True when |value| * 10^places lies exactly halfway between two integers: its binary
		// fraction then has exactly places + 1 digits (the decimal expansion ends in that 5).
		bool IsTie(const double magnitude, const int32 places)
		{
			const double up = std::ldexp(magnitude, places + 1);
			const double at = std::ldexp(magnitude, places);
			return std::trunc(up) == up && std::trunc(at) != at;
		}
	}

	void Formatter(FormatData& data, const String& value)
	{
		data.text.append(value);
	}

	void Formatter(FormatData& data, const std::u16string_view value)
	{
		data.text.append(value);
	}

	void Formatter(FormatData& data, const char16_t* value)
	{
		if (value)
		{
			data.text.append(value);
		}
	}

	void Formatter(FormatData& data, const std::string_view utf8)
	{
		data.text.append(platform::text::FromUTF8(utf8));
	}

	void Formatter(FormatData& data, const char16_t value)
	{
		data.text.push_back(value);
	}

	void Formatter(FormatData& data, const bool value)
	{
		data.text.append(value ? u"true" : u"false");
	}

	void Formatter(FormatData& data, const int64 value)
	{
		char buffer[24];
		const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
		AppendAscii(data.text, buffer, result.ptr);
	}

	void Formatter(FormatData& data, const uint64 value)
	{
		char buffer[24];
		const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
		AppendAscii(data.text, buffer, result.ptr);
	}

	void Formatter(FormatData& data, const double value)
	{
		data.text.append(FormatDouble(value, data.decimalPlaces));
	}

	void Formatter(FormatData& data, const DecimalPlace value)
	{
		data.decimalPlaces = value.places;
	}

	String FormatDouble(const double value, int32 places)
	{
		places = std::isfinite(value) ? std::clamp(places, 0, 300) : 4;

		const bool negative = std::signbit(value);
		double magnitude = std::fabs(value);

		// Exact halves round away from zero, as a fixed-point conversion does; everything else
		// is rounded correctly by the C library.
		if (std::isfinite(magnitude) && IsTie(magnitude, places))
		{
			magnitude = std::nextafter(magnitude, HUGE_VAL);
		}

		// Up to 309 integer digits, the point and 300 places.
		char buffer[640];
		const int length = std::snprintf(buffer, sizeof(buffer), "%.*f", places, magnitude);
		if (length < 0)
		{
			return String();
		}
		std::string digits(buffer, static_cast<size_t>(std::min<int>(length, static_cast<int>(sizeof(buffer)) - 1)));

		// Trailing zeros go only after a point, so a whole number keeps its own zeros.
		if (std::isfinite(magnitude) && digits.find('.') == std::string::npos)
		{
			digits.push_back('.');
		}
		while (digits.size() >= 2 && digits.back() == '0')
		{
			digits.pop_back();
		}
		if (!digits.empty() && digits.back() == '.')
		{
			digits.pop_back();
		}

		String text;
		if (negative && digits != "0")
		{
			text.push_back(u'-');
		}
		AppendAscii(text, digits.data(), digits.data() + digits.size());
		return text;
	}

	void LogFormat(const int32 level, const String& prefix, const String& text, const String& suffix)
	{
		Log(level, Format(prefix, text, suffix));
	}

	String FormatDataSize(const int64 bytes)
	{
		static const char16_t* const units[9] = { u"B", u"KiB", u"MiB", u"GiB", u"TiB", u"PiB", u"EiB", u"ZiB", u"YiB" };

		double x = static_cast<double>(bytes);
		for (const char16_t* unit : units)
		{
			if (x < 1024.0)
			{
				const int32 places = x < 10.0 ? 2 : x < 100.0 ? 1 : 0;
				return Format(DecimalPlace(places), x, unit);
			}
			x /= 1024.0;
		}
		return u"??B";
	}
}
