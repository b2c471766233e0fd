// UTF-8 to UTF-16 thirty-two bytes at a time with AVX2, for text of one-, two- and three-byte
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

		ORVEX_AVX2 inline unsigned Mask(const __m256i bytes)
		{
			return static_cast<unsigned>(_mm256_movemask_epi8(bytes));
		}

		ORVEX_AVX2 inline __m256i Bytes(const int value)
		{
			return _mm256_set1_epi8(static_cast<char>(value));
		}

		// The bytes moved up by one or two places across the whole register, zeros coming in.
		ORVEX_AVX2 inline __m256i UpOne(const __m256i v)
		{
			return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
		}

		ORVEX_AVX2 inline __m256i UpTwo(const __m256i v)
		{
			return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 14);
		}

		// The units of the sixteen characters that would start at the bytes of x0 (x1 and x2 holding
		// the bytes one and two places on), packed to the front for the starts given; how many were
		// written.
		ORVEX_AVX2 inline unsigned DecodeSixteen(const __m128i x0, const __m128i x1, const __m128i x2, const __m128i two, const __m128i ascii,
			const unsigned starts, char16_t* d)
		{
			const __m256i b0 = _mm256_cvtepu8_epi16(x0);
			const __m256i b1 = _mm256_cvtepu8_epi16(x1);
			const __m256i b2 = _mm256_cvtepu8_epi16(x2);
			const __m256i low6 = _mm256_set1_epi16(0x3F);
			const __m256i tail = _mm256_and_si256(b1, low6);
			const __m256i units2 = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6), tail);
			const __m256i units3 = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(b0, 12), _mm256_slli_epi16(tail, 6)), _mm256_and_si256(b2, low6));
			const __m256i units = _mm256_blendv_epi8(_mm256_blendv_epi8(units3, units2, _mm256_cvtepi8_epi16(two)), b0, _mm256_cvtepi8_epi16(ascii));
			const unsigned low = starts & 0xFF, high = (starts >> 8) & 0xFF;
			const __m256i pack = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(PackTable[low].data()))),
				_mm_load_si128(reinterpret_cast<const __m128i*>(PackTable[high].data())), 1);
			const __m256i packed = _mm256_shuffle_epi8(units, pack);
			_mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
			const unsigned first = static_cast<unsigned>(__builtin_popcount(low));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(d + first), _mm256_extracti128_si256(packed, 1));
			return first + static_cast<unsigned>(__builtin_popcount(high));
		}
	}

	ORVEX_AVX2 size_t DecodeUTF8LineAVX2(const unsigned char* s, const size_t n, char16_t* const out, size_t& taken)
	{
		char16_t* d = out;
		size_t i = 0;
		while (i < n)
		{
			const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
			// Bit p of a mask tells about byte p of the block, which ends at an LF.
			const std::uint64_t lf = Mask(_mm256_cmpeq_epi8(x0, Bytes('\n')));
			const unsigned window = static_cast<unsigned>(__builtin_ctzll(lf | (n - i < 32 ? 1ull << (n - i) : 1ull << 32)));
			if (window == 0)
			{
				break;
			}
			const unsigned inWindow = static_cast<unsigned>((1ull << window) - 1);
			if ((Mask(x0) & inWindow) == 0)
			{
				// All ASCII up to the window's end.
				_mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(x0)));
				_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 16), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(x0, 1)));
				i += window;
				d += window;
				continue;
			}
			const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 1));
			const __m256i x2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 2));
			// As signed bytes: ASCII is not negative, continuations are below -64 (0xC0), leads of
			// three from -32 (0xE0) and of four or more from -16 (0xF0). Each byte of these vectors
			// is all ones or zero.
			const __m256i ascii = _mm256_cmpgt_epi8(x0, Bytes(-1));
			const __m256i cont = _mm256_cmpgt_epi8(Bytes(-64), x0);
			const __m256i lead = _mm256_andnot_si256(_mm256_or_si256(ascii, cont), Bytes(-1));
			const __m256i fromE0 = _mm256_andnot_si256(ascii, _mm256_cmpgt_epi8(x0, Bytes(-33)));
			const __m256i fromF0 = _mm256_andnot_si256(ascii, _mm256_cmpgt_epi8(x0, Bytes(-17)));
			const __m256i lead3 = _mm256_andnot_si256(fromF0, fromE0);
			const __m256i lead2 = _mm256_andnot_si256(fromE0, lead);
			const __m256i lead3UpTwo = UpTwo(lead3);
			// A continuation goes exactly where a lead one or (for three bytes) two places back wants one.
			const __m256i wanted = _mm256_or_si256(UpOne(lead), lead3UpTwo);
			// Overlong forms: C0 and C1, E0 before a byte under A0 (-96); surrogates: ED before A0 or more.
			const __m256i under = _mm256_cmpgt_epi8(Bytes(-96), x1);
			const __m256i overlong = _mm256_or_si256(_mm256_andnot_si256(cont, _mm256_cmpgt_epi8(Bytes(-62), x0)),
				_mm256_and_si256(_mm256_cmpeq_epi8(x0, Bytes(0xE0)), under));
			const __m256i surrogate = _mm256_andnot_si256(under, _mm256_cmpeq_epi8(x0, Bytes(0xED)));
			const __m256i bad = _mm256_or_si256(_mm256_or_si256(_mm256_xor_si256(cont, wanted), fromF0), _mm256_or_si256(overlong, surrogate));
			// The last byte of each character that fits in the window.
			const unsigned ends = Mask(_mm256_or_si256(ascii, _mm256_or_si256(UpOne(lead2), lead3UpTwo))) & inWindow;
			if ((Mask(bad) & inWindow) == 0 && ends != 0)
			{
				const unsigned length = 32 - static_cast<unsigned>(__builtin_clz(ends));
				const unsigned starts = ~Mask(cont) & static_cast<unsigned>((1ull << length) - 1);
				d += DecodeSixteen(_mm256_castsi256_si128(x0), _mm256_castsi256_si128(x1), _mm256_castsi256_si128(x2),
					_mm256_castsi256_si128(lead2), _mm256_castsi256_si128(ascii), starts, d);
				if (length > 16)
				{
					d += DecodeSixteen(_mm256_extracti128_si256(x0, 1), _mm256_extracti128_si256(x1, 1), _mm256_extracti128_si256(x2, 1),
						_mm256_extracti128_si256(lead2, 1), _mm256_extracti128_si256(ascii, 1), starts >> 16, d);
				}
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

#undef ORVEX_AVX2
#endif
