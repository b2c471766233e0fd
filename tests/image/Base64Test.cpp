// Base64 of byte strings.
#include <gtest/gtest.h>
#include <string>
#include "engine/image/Base64.hpp"

namespace orx::test
{
	// Encodes byte strings whose lengths leave 0, 1 and 2 over after division by 3, so padding of
	// none, two and one sign is covered.
	TEST(Base64, EncodesStandardAlphabetWithPadding)
	{
		struct Case { std::string bytes; String text; };
		// The zero bytes carry a length, since the literal alone would end at the first.
		const Case cases[] = {
			{ "", u"" },
			{ "a", u"YQ==" },
			{ "ab", u"YWI=" },
			{ "abc", u"YWJj" },
			{ "abcd", u"YWJjZA==" },
			{ "\xFF\xFE\xFD", u"//79" },
			{ "\xFB\xEF", u"++8=" },
			{ std::string("\0\0\0\0", 4), u"AAAAAA==" },
			{ "Many hands make light work.", u"TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu" },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.bytes);
			const std::vector<uint8> bytes(c.bytes.begin(), c.bytes.end());
			EXPECT_EQ(encodeBase64(bytes), c.text);
		}
	}
}
