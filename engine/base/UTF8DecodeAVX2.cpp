// UTF-8 to UTF-16 sixteen bytes at a time with AVX2, for text of one-, two- and three-byte
// characters: every character of a block is decoded at once, then packed together. A block
// holding anything else is left to the decoding of one character at a time.
#include "engine/base/UTF8Decode.hpp"
#if defined(__x86_64__) || defined(__i386__)
#include <array>
#include <cstdint>
#include <immintrin.h>

namespace orx::detail
{
	namespace
	{
		// For each set of kept lanes among eight 16-bit lanes, the byte shuffle that packs them to the front.
		constexpr std::array<std::array<std::uint8_t, 16>, 256> MakePackTable()
		{
			std::array<std::array<std::uint8_t, 16>, 256> table{};
			for (unsigned mask = 0; mask < 256; ++mask)
			{
				unsigned out = 0;
				for (unsigned lane = 0; lane < 8; ++lane)
				{
					if (mask & (1u << lane))
					{
						table[mask][out * 2] = static_cast<std::uint8_t>(lane * 2);
						table[mask][out * 2 + 1] = static_cast<std::uint8_t>(lane * 2 + 1);
						++out;
					}
				}
				for (; out < 8; ++out)
				{
					table[mask][out * 2] = table[mask][out * 2 + 1] = 0x80;
				}
			}
			return table;
		}

		alignas(16) constexpr std::array<std::array<std::uint8_t, 16>, 256> PackTable = MakePackTable();

#define ORVEX_AVX2 __attribute__((target("avx2,popcnt,bmi")))

		ORVEX_AVX2 inline unsigned Mask(const __m128i bytes)
		{
			return static_cast<unsigned>(_mm_movemask_epi8(bytes));
		}

		ORVEX_AVX2 inline __m128i Bytes(const int value)
		{
			return _mm_set1_epi8(static_cast<char>(value));
		}
	}

	ORVEX_AVX2 size_t DecodeUTF8LineAVX2(const unsigned char* s, const size_t n, char16_t* const out, size_t& taken)
	{
		char16_t* d = out;
		size_t i = 0;
		while (i < n)
		{
			const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
			// The block ends at an LF.
			const unsigned lf = Mask(_mm_cmpeq_epi8(x0, Bytes('\n')));
			const unsigned window = static_cast<unsigned>(__builtin_ctz(lf | (n - i < 16 ? 1u << (n - i) : 0x10000u)));
			if (window == 0)
			{
				break;
			}
			if (Mask(x0) == 0 && window == 16)
			{
				_mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_cvtepu8_epi16(x0));
				i += 16;
				d += 16;
				continue;
			}
			const unsigned inWindow = (1u << window) - 1;
			const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
			const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 2));
			// As signed bytes: ASCII is not negative, continuations are below -64 (0xC0), leads of
			// three from -32 (0xE0) and of four or more from -16 (0xF0). Each byte of these vectors
			// is all ones or zero.
			const __m128i ascii = _mm_cmpgt_epi8(x0, Bytes(-1));
			const __m128i cont = _mm_cmpgt_epi8(Bytes(-64), x0);
			const __m128i lead = _mm_andnot_si128(_mm_or_si128(ascii, cont), Bytes(-1));
			const __m128i fromE0 = _mm_andnot_si128(ascii, _mm_cmpgt_epi8(x0, Bytes(-33)));
			const __m128i fromF0 = _mm_andnot_si128(ascii, _mm_cmpgt_epi8(x0, Bytes(-17)));
			const __m128i lead3 = _mm_andnot_si128(fromF0, fromE0);
			const __m128i lead2 = _mm_andnot_si128(fromE0, lead);
			// A continuation goes exactly where a lead one or (for three bytes) two places back wants one.
			const __m128i wanted = _mm_or_si128(_mm_slli_si128(lead, 1), _mm_slli_si128(lead3, 2));
			// Overlong forms: C0 and C1, E0 before a byte under A0 (-96); surrogates: ED before A0 or more.
			const __m128i under = _mm_cmpgt_epi8(Bytes(-96), x1);
			const __m128i overlong = _mm_or_si128(_mm_andnot_si128(cont, _mm_cmpgt_epi8(Bytes(-62), x0)),
				_mm_and_si128(_mm_cmpeq_epi8(x0, Bytes(0xE0)), under));
			const __m128i surrogate = _mm_andnot_si128(under, _mm_cmpeq_epi8(x0, Bytes(0xED)));
			const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_xor_si128(cont, wanted), fromF0), _mm_or_si128(overlong, surrogate));
			// Bit p of a mask tells about byte p; the last byte of each character that fits in the window.
			const unsigned ends = Mask(_mm_or_si128(ascii, _mm_or_si128(_mm_slli_si128(lead2, 1), _mm_slli_si128(lead3, 2)))) & inWindow;
			if ((Mask(bad) & inWindow) == 0 && ends != 0)
			{
				const unsigned length = 32 - static_cast<unsigned>(__builtin_clz(ends));
				const unsigned starts = ~Mask(cont) & ((1u << length) - 1);
				const __m256i b0 = _mm256_cvtepu8_epi16(x0);
				const __m256i b1 = _mm256_cvtepu8_epi16(x1);
				const __m256i b2 = _mm256_cvtepu8_epi16(x2);
				const __m256i low6 = _mm256_set1_epi16(0x3F);
				const __m256i tail1 = _mm256_slli_epi16(_mm256_and_si256(b1, low6), 6);
				const __m256i two = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6), _mm256_and_si256(b1, low6));
				const __m256i three = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(b0, 12), tail1), _mm256_and_si256(b2, low6));
				const __m256i units = _mm256_blendv_epi8(_mm256_blendv_epi8(three, two, _mm256_cvtepi8_epi16(lead2)), b0, _mm256_cvtepi8_epi16(ascii));
				const unsigned lowStarts = starts & 0xFF, highStarts = starts >> 8;
				const __m256i pack = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(PackTable[lowStarts].data()))),
					_mm_load_si128(reinterpret_cast<const __m128i*>(PackTable[highStarts].data())), 1);
				const __m256i packed = _mm256_shuffle_epi8(units, pack);
				_mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
				d += __builtin_popcount(lowStarts);
				_mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_extracti128_si256(packed, 1));
				d += __builtin_popcount(highStarts);
				i += length;
				continue;
			}
			char32_t c;
			i += DecodeUTF8Character(s + i, n - i, c);
			d = AppendUTF16(c, d);
		}
		taken = i;
		return static_cast<size_t>(d - out);
	}
}
#endif
