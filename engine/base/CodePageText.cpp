// Lenient code-page conversions for the text readers and writers.
#include "engine/base/CodePageText.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::detail
{
	// Passes both conversions on to the platform text layer with a fixed replacement character,
	// and tests a byte against two inclusive ranges, 0x81-0x9F and 0xE0-0xFC.
	bool IsCodePageLeadByte(const unsigned char b)
	{
		return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
	}

	void AppendFromCodePage(const std::string_view bytes, std::u16string& out)
	{
		out += platform::text::FromCodePage(bytes, u'\xFFFD');
	}

	std::string ToCodePageLenient(const std::u16string_view text)
	{
		return platform::text::ToCodePage(text, '?');
	}
}
