// UTF-8 to UTF-16 for the text reader: one character at a time, or a run of bytes a block at a time.
// Malformed sequences become U+FFFD, one per byte that cannot start a character.
#pragma once
#include <cstddef>

namespace orx::detail
{
	constexpr char16_t ReplacementCharacter = 0xFFFD;

	// What DecodeUTF8 may read past its bytes and write past its units.
	constexpr size_t UTF8DecodePadding = 32;

	// Decodes the character at s (n > 0 bytes available) into c; the bytes it takes (1 for a
	// malformed sequence, which gives U+FFFD).
	inline size_t DecodeUTF8Character(const unsigned char* s, const size_t n, char32_t& c)
	{
		const unsigned char b = s[0];
		if (b < 0x80)
		{
			c = b;
			return 1;
		}
		size_t len = 0;
		char32_t min = 0;
		if ((b & 0xE0) == 0xC0) { len = 2; c = b & 0x1F; min = 0x80; }
		else if ((b & 0xF0) == 0xE0) { len = 3; c = b & 0x0F; min = 0x800; }
		else if ((b & 0xF8) == 0xF0) { len = 4; c = b & 0x07; min = 0x10000; }
		bool valid = len != 0 && len <= n;
		for (size_t k = 1; valid && k < len; ++k)
		{
			valid = (s[k] & 0xC0) == 0x80;
			c = (c << 6) | (s[k] & 0x3F);
		}
		if (!valid || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
		{
			c = ReplacementCharacter;
			return 1;
		}
		return len;
	}

	// Writes c as one unit or a surrogate pair; the position after it.
	inline char16_t* AppendUTF16(const char32_t c, char16_t* d)
	{
		if (c < 0x10000)
		{
			*d++ = static_cast<char16_t>(c);
		}
		else
		{
			*d++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
			*d++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
		}
		return d;
	}

	// Bytes at the end of [s, s + n) that start a UTF-8 sequence not yet complete.
	size_t IncompleteUTF8Tail(const unsigned char* s, size_t n);

	// Decodes n bytes into out and gives the units written (never more than n). The UTF8DecodePadding
	// bytes after s + n must be readable (their values do not matter), and out must have room for
	// n + UTF8DecodePadding units.
	size_t DecodeUTF8(const unsigned char* s, size_t n, char16_t* out);

	// The two ways DecodeUTF8 chooses from (the same results): with SSE2 at most, and with AVX2 for
	// processors that have it.
	size_t DecodeUTF8Portable(const unsigned char* s, size_t n, char16_t* out);
	size_t DecodeUTF8AVX2(const unsigned char* s, size_t n, char16_t* out);
}
