// Lenient code-page conversions: whole texts at once, character by character only after a failure.
#include "engine/base/CodePageText.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::detail
{
	bool IsCodePageLeadByte(const unsigned char b)
	{
		return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
	}

	void AppendFromCodePage(const std::string_view bytes, std::u16string& out)
	{
		if (bytes.empty())
		{
			return;
		}
		const std::u16string whole = platform::text::FromCodePage(bytes);
		if (!whole.empty())
		{
			out += whole;
			return;
		}
		size_t i = 0;
		while (i < bytes.size())
		{
			const size_t len = (IsCodePageLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
			const std::u16string one = platform::text::FromCodePage(bytes.substr(i, len));
			if (one.empty())
			{
				out.push_back(u'\xFFFD');
			}
			else
			{
				out += one;
			}
			i += len;
		}
	}

	std::string ToCodePageLenient(const std::u16string_view text)
	{
		std::string whole = platform::text::ToCodePage(text);
		if (!whole.empty() || text.empty())
		{
			return whole;
		}
		std::string out;
		for (size_t i = 0; i < text.size(); ++i)
		{
			const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
			const std::string bytes = platform::text::ToCodePage(text.substr(i, pair ? 2 : 1));
			out += bytes.empty() ? std::string("?") : bytes;
			i += pair ? 1 : 0;
		}
		return out;
	}
}
