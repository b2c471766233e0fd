// Format: a String from any sequence of values; LogFormat and FormatDataSize build on it.
#pragma once
#include <concepts>
#include <string_view>
#include <type_traits>
#include "engine/base/String.hpp"

namespace orx
{
	// Sets the decimal places of the doubles after it in the same Format call.
	struct DecimalPlace
	{
		int32 places = 5;

		constexpr explicit DecimalPlace(const int32 p) : places(p) {}
	};

	// The accumulator of one Format call.
	struct FormatData
	{
		String text;
		int32 decimalPlaces = 5;
	};

	void Formatter(FormatData& data, const String& value);
	void Formatter(FormatData& data, std::u16string_view value);
	void Formatter(FormatData& data, const char16_t* value);
	// Narrow text is taken as UTF-8.
	void Formatter(FormatData& data, std::string_view utf8);
	void Formatter(FormatData& data, char16_t value);
	void Formatter(FormatData& data, bool value);
	void Formatter(FormatData& data, int64 value);
	void Formatter(FormatData& data, uint64 value);
	void Formatter(FormatData& data, double value);
	void Formatter(FormatData& data, DecimalPlace value);

	namespace detail
	{
		template <class Type>
		void FormatOne(FormatData& data, const Type& value)
		{
			using T = std::remove_cvref_t<Type>;
			static_assert(!std::is_same_v<T, char> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, wchar_t>
				&& !std::is_same_v<T, char32_t>, "Format takes characters as char16_t (u'x')");
			// A pointer or array must be text: anything else would turn into a bool.
			static_assert(!(std::is_pointer_v<std::decay_t<T>> || std::is_array_v<T>)
				|| std::is_convertible_v<const T&, std::u16string_view> || std::is_convertible_v<const T&, std::string_view>,
				"Format takes text (u\"text\" or UTF-8 \"text\"), not a pointer");
			if constexpr (std::is_convertible_v<const T&, std::string_view>
				&& !std::is_convertible_v<const T&, std::u16string_view>)
			{
				Formatter(data, std::string_view(value));
			}
			else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char16_t>)
			{
				Formatter(data, value);
			}
			else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
			{
				Formatter(data, static_cast<int64>(value));
			}
			else if constexpr (std::is_integral_v<T>)
			{
				Formatter(data, static_cast<uint64>(value));
			}
			else if constexpr (std::is_enum_v<T>)
			{
				FormatOne(data, static_cast<std::underlying_type_t<T>>(value));
			}
			else if constexpr (std::is_floating_point_v<T>)
			{
				Formatter(data, static_cast<double>(value));
			}
			else
			{
				Formatter(data, value);
			}
		}
	}

	// No separator goes between the arguments.
	template <class... Args>
	String Format(const Args&... args)
	{
		FormatData data;
		(detail::FormatOne(data, args), ...);
		return std::move(data.text);
	}

	// A double with the given places, trailing zeros and a trailing point removed.
	String FormatDouble(double value, int32 decimalPlaces);

	// Logs prefix, text and suffix as one line at the given level.
	void LogFormat(int32 level, const String& prefix, const String& text, const String& suffix);

	// A byte count with a binary unit: 1023B, 1.5KiB, 2GiB.
	String FormatDataSize(int64 bytes);
}
