// UTF-8 to UTF-16 without AVX2: sixteen bytes are widened at once and kept up to the first byte that
// is not ASCII; runs of three-byte characters and two-byte ones have a short path, everything else
// the full checks.
#include "engine/base/UTF8Decode.hpp"
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orx::detail
{
	namespace
	{
		// Widens the 16 bytes at s into d (whatever they are); how many of them, up to n, are ASCII.
		inline size_t WidenASCII(const unsigned char* s, const size_t n, char16_t* d)
		{
#if defined(__SSE2__)
			const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
			const __m128i zero = _mm_setzero_si128();
			_mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(bytes, zero));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(bytes, zero));
			// A set top bit marks a byte that is not ASCII; bits from n on stop the run at the end.
			unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(bytes)) | 0x10000u;
			if (n < 16)
			{
				stop |= ~0u << n;
			}
			return static_cast<size_t>(__builtin_ctz(stop));
#else
			const size_t limit = std::min<size_t>(n, 16);
			size_t i = 0;
			while (i < limit && s[i] < 0x80)
			{
				d[i] = s[i];
				++i;
			}
			return i;
#endif
		}
	}

	size_t IncompleteUTF8Tail(const unsigned char* s, const size_t n)
	{
		for (size_t back = 1; back <= std::min<size_t>(3, n); ++back)
		{
			const unsigned char b = s[n - back];
			if ((b & 0xC0) != 0x80)
			{
				const size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
				return len > back ? back : 0;
			}
		}
		return 0;
	}

	size_t DecodeUTF8Portable(const unsigned char* s, const size_t n, char16_t* const out)
	{
		char16_t* d = out;
		size_t i = 0;
		while (i < n)
		{
			const size_t ascii = WidenASCII(s + i, n - i, d);
			i += ascii;
			d += ascii;
			if (ascii == 16 || i >= n)
			{
				continue;
			}
			// Runs of well-formed three-byte characters (kana, kanji) and single two-byte ones (Latin,
			// Greek, Cyrillic) skip the general checks; bytes looked at past n are padding, never taken.
			const size_t run = i;
			while (i + 3 <= n)
			{
				const unsigned b0 = s[i], b1 = s[i + 1], b2 = s[i + 2];
				const unsigned unit = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
				const bool threeBytes = ((b0 & 0xF0) == 0xE0) & ((b1 & 0xC0) == 0x80) & ((b2 & 0xC0) == 0x80);
				// Not overlong, not a surrogate.
				if (!(threeBytes & (unit >= 0x800) & (unit - 0xD800 >= 0x800)))
				{
					break;
				}
				*d++ = static_cast<char16_t>(unit);
				i += 3;
			}
			if (i != run)
			{
				continue;
			}
			const unsigned char b = s[i];
			if ((b & 0xE0) == 0xC0 && b >= 0xC2 && (s[i + 1] & 0xC0) == 0x80 && i + 2 <= n)
			{
				*d++ = static_cast<char16_t>(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
				i += 2;
				continue;
			}
			char32_t c;
			i += DecodeUTF8Character(s + i, n - i, c);
			d = AppendUTF16(c, d);
		}
		return static_cast<size_t>(d - out);
	}

	size_t DecodeUTF8(const unsigned char* s, const size_t n, char16_t* const out)
	{
#if defined(__x86_64__) || defined(__i386__)
		static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
		if (avx2)
		{
			return DecodeUTF8AVX2(s, n, out);
		}
#endif
		return DecodeUTF8Portable(s, n, out);
	}
}
