// Lenient conversions between UTF-16 and the process code page for the text readers and writers:
// what the code page cannot express becomes U+FFFD on reading and '?' on writing.
#pragma once
#include <string>
#include <string_view>

namespace orx::detail
{
	bool IsCodePageLeadByte(unsigned char b);

	void AppendFromCodePage(std::string_view bytes, std::u16string& out);

	std::string ToCodePageLenient(std::u16string_view text);
}
