// Character and string helpers.
#include "engine/base/StringFunctions.hpp"

namespace orx
{
	// Works on UTF-16 units one at a time, without locale or surrogate pairs in mind: case mapping
	// and letter tests cover ASCII alone, and wrapping counts units. The functions share no state,
	// and those returning text build new strings, so a result does not depend on the argument's
	// buffer.
	String ToLower(const StringView text)
	{
		String out(text);
		for (char16_t& c : out)
		{
			if (c >= u'A' && c <= u'Z')
			{
				c = static_cast<char16_t>(c + (u'a' - u'A'));
			}
		}
		return out;
	}

	String PadLeft(const StringView text, const int32 width, const char16_t fill)
	{
		// The sign test comes first, since a negative width cast to size_t would become huge. "7"
		// at width 3 with fill '0' gets 2 fill units: "007".
		if (width > 0 && text.size() < static_cast<size_t>(width))
		{
			String out(static_cast<size_t>(width) - text.size(), fill);
			out.append(text);
			return out;
		}
		return String(text);
	}

	String Replace(const StringView text, const char16_t from, const char16_t to)
	{
		String out(text);
		for (char16_t& c : out)
		{
			if (c == from)
			{
				c = to;
			}
		}
		return out;
	}

	std::vector<String> Split(const StringView text, const char16_t separator)
	{
		std::vector<String> parts;
		if (text.empty())
		{
			return parts;
		}
		size_t begin = 0;
		for (size_t i = 0; i < text.size(); ++i)
		{
			if (text[i] == separator)
			{
				parts.emplace_back(text.substr(begin, i - begin));
				begin = i + 1;
			}
		}
		// The tail is added even when empty: for "a," begin is 2, equal to the size, which substr
		// still accepts.
		parts.emplace_back(text.substr(begin));
		return parts;
	}

	bool StartsWith(const StringView text, const StringView prefix)
	{
		return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
	}

	bool StartsWith(const StringView text, const char16_t c)
	{
		return !text.empty() && text.front() == c;
	}

	bool EndsWith(const StringView text, const StringView suffix)
	{
		return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
	}

	String WrapText(const StringView text, const int32 width)
	{
		String out;
		out.reserve(text.size() + (width > 0 ? text.size() / static_cast<size_t>(width) : 0));
		int32 lineLength = 0;
		for (const char16_t c : text)
		{
			if (c == u'\r')
			{
				continue;
			}
			if (c == u'\n')
			{
				out.push_back(c);
				lineLength = 0;
				continue;
			}
			// Breaking only when another unit follows leaves no trailing LF: "abcd" at width 2
			// gives "ab\ncd".
			if (width > 0 && lineLength >= width)
			{
				out.push_back(u'\n');
				lineLength = 0;
			}
			out.push_back(c);
			++lineLength;
		}
		return out;
	}

	bool IsAlpha(const char16_t c)
	{
		return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
	}

	bool IsControl(const char16_t c)
	{
		return c < 0x20 || (c >= 0x7F && c <= 0x9F);
	}
}
