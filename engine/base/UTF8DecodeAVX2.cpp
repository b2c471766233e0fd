// UTF-8 to UTF-16 sixteen bytes at a time with AVX2, for text of one-, two- and three-byte
// characters; a block holding anything else is left to the character-by-character decoder.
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

		// The bytes whose bits under mask are value, as a bit mask.
		ORVEX_AVX2 inline unsigned Matching(const __m128i bytes, const int mask, const int value)
		{
			return Mask(_mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(mask))), _mm_set1_epi8(static_cast<char>(value))));
		}
	}

	ORVEX_AVX2 size_t DecodeUTF8AVX2(const unsigned char* s, const size_t n, char16_t* const out)
	{
		char16_t* d = out;
		size_t i = 0;
		while (i < n)
		{
			const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
			const unsigned nonASCII = Mask(x0);
			const size_t window = n - i < 16 ? n - i : 16;
			if (nonASCII == 0 && window == 16)
			{
				_mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_cvtepu8_epi16(x0));
				i += 16;
				d += 16;
				continue;
			}
			// Bit p of each mask tells about byte p of the block.
			const unsigned inWindow = (1u << window) - 1;
			const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
			const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 2));
			const unsigned cont = Matching(x0, 0xC0, 0x80);
			const unsigned lead2 = Matching(x0, 0xE0, 0xC0);
			const unsigned lead3 = Matching(x0, 0xF0, 0xE0);
			const unsigned ascii = ~nonASCII & 0xFFFF;
			// The byte after a lead: bit 5 tells whether it is at least A0.
			const unsigned high1 = Matching(x1, 0x20, 0x20);
			const unsigned overlong = Matching(x0, 0xFE, 0xC0) | (Matching(x0, 0xFF, 0xE0) & ~high1);
			const unsigned surrogate = Matching(x0, 0xFF, 0xED) & high1;
			const unsigned other = ~(ascii | cont | lead2 | lead3) & 0xFFFF;
			const unsigned expectedCont = ((lead2 | lead3) << 1) | (lead3 << 2);
			const unsigned wrong = ((cont ^ expectedCont) | overlong | surrogate | other) & inWindow;
			// The last byte of each character; what fits in the window is taken.
			const unsigned ends = (ascii | (lead2 << 1) | (lead3 << 2)) & inWindow;
			if (wrong == 0 && ends != 0)
			{
				const unsigned taken = 32 - static_cast<unsigned>(__builtin_clz(ends));
				const unsigned starts = ~cont & ((1u << taken) - 1);
				const __m256i b0 = _mm256_cvtepu8_epi16(x0);
				const __m256i b1 = _mm256_cvtepu8_epi16(x1);
				const __m256i b2 = _mm256_cvtepu8_epi16(x2);
				const __m256i low6 = _mm256_set1_epi16(0x3F);
				const __m256i tail1 = _mm256_slli_epi16(_mm256_and_si256(b1, low6), 6);
				const __m256i two = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6), _mm256_and_si256(b1, low6));
				const __m256i three = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(b0, 12), tail1), _mm256_and_si256(b2, low6));
				const __m256i isASCII = _mm256_cmpgt_epi16(_mm256_set1_epi16(0x80), b0);
				const __m256i isTwo = _mm256_cmpeq_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0xE0)), _mm256_set1_epi16(0xC0));
				const __m256i units = _mm256_blendv_epi8(_mm256_blendv_epi8(three, two, isTwo), b0, isASCII);
				const unsigned lowStarts = starts & 0xFF, highStarts = starts >> 8;
				const __m256i pack = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(PackTable[lowStarts].data()))),
					_mm_load_si128(reinterpret_cast<const __m128i*>(PackTable[highStarts].data())), 1);
				const __m256i packed = _mm256_shuffle_epi8(units, pack);
				_mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
				d += __builtin_popcount(lowStarts);
				_mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_extracti128_si256(packed, 1));
				d += __builtin_popcount(highStarts);
				i += taken;
				continue;
			}
			char32_t c;
			i += DecodeUTF8Character(s + i, n - i, c);
			d = AppendUTF16(c, d);
		}
		return static_cast<size_t>(d - out);
	}
}
#endif
