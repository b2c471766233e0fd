// Narrow and wide text over the platform's code-page conversion.
#include "engine/base/TextConversion.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Passes text to the platform's code-page conversion in both directions; Widen alone bypasses
	// it and copies byte by byte.
	std::string ToNarrow(const StringView text)
	{
		return platform::text::ToCodePage(text);
	}

	std::string Narrow(const String& text)
	{
		return ToNarrow(text);
	}

	String ToWide(const std::string_view text)
	{
		return platform::text::FromCodePage(text);
	}

	String Widen(const std::string_view ascii)
	{
		String out;
		out.reserve(ascii.size());
		for (const char c : ascii)
		{
			// Going through signed char makes the result independent of plain char's signedness:
			// 0x80 becomes 0xFF80.
			out.push_back(static_cast<char16_t>(static_cast<signed char>(c)));
		}
		return out;
	}
}
