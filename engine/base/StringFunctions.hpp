// Character and string helpers; each returns a new value and leaves its argument unchanged.
#pragma once
#include <vector>
#include "engine/base/String.hpp"

namespace orx
{
	// 'A'-'Z' to 'a'-'z'; every other unit unchanged.
	String ToLower(StringView text);

	// Fill characters in front until the text is width units long.
	String PadLeft(StringView text, int32 width, char16_t fill);

	// Every unit equal to from changed to to.
	String Replace(StringView text, char16_t from, char16_t to);

	// Parts between separators: "" gives none, "a,,b" gives a, "", b and "a," gives a, "".
	std::vector<String> Split(StringView text, char16_t separator);

	bool StartsWith(StringView text, StringView prefix);

	bool StartsWith(StringView text, char16_t c);

	bool EndsWith(StringView text, StringView suffix);

	// CR dropped, LF kept; a line that already holds width characters is broken before the next.
	// A width of 0 or less breaks nothing.
	String WrapText(StringView text, int32 width);

	// ASCII letters only.
	bool IsAlpha(char16_t c);

	// The C0 and C1 control characters (U+0000-U+001F, U+007F-U+009F).
	bool IsControl(char16_t c);
}
