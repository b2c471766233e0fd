// CFFT: the spectrum of N real samples through an in-place radix-4 decimation in frequency over
// two float arrays (real parts in the input area, imaginary parts in the result area), then
// magnitudes put back into bin order through a table built at start-up. Each level, the last
// stage (two levels of 16-point blocks, or 8-point transforms for odd powers) and the magnitudes
// have a plain kernel and an eight-lane AVX one that does the same operations in the same order.
#include "engine/audio/FFT.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>
#include "engine/api/Sound.hpp"
#include "engine/audio/Wave.hpp"

// Eight-lane kernels beside the plain ones, chosen at start-up when the processor runs AVX.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ORX_FFT_VECTOR 1
#include <immintrin.h>
#else
#define ORX_FFT_VECTOR 0
#endif

namespace orx
{
	namespace
	{
		// Byte offsets in the work block.
		constexpr size_t BlockBytes = 0x9F000;
		constexpr size_t InputOffset = 0x7F000;
		constexpr size_t ResultOffset = 0x8F000;
		constexpr size_t TableOffsets[7] = { 0x00000, 0x01000, 0x03000, 0x07000, 0x0F000, 0x1F000, 0x3F000 };
		// Levels get tables down to the first block size below this; smaller blocks use fixed kernels.
		constexpr uint32 LastTableBelow = 68;

		bool SizeIndex(const FFTSampleLength size, uint32& index)
		{
			const int32 i = static_cast<int32>(size);
			if (i < 0 || i > 6)
			{
				return false;
			}
			index = static_cast<uint32>(i);
			return true;
		}

		uint32 Log2(uint32 n)
		{
			uint32 m = 0;
			while (n > 1)
			{
				n >>= 1;
				++m;
			}
			return m;
		}

		// bits-bit x with its base-4 digits in reverse order (bits is even).
		uint32 Reverse4(uint32 x, const uint32 bits)
		{
			uint32 r = 0;
			for (uint32 b = 0; b < bits; b += 2)
			{
				r = (r << 2) | (x & 3);
				x >>= 2;
			}
			return r;
		}

		// One radix-4 butterfly on lane j of the four quarters, the results times the twiddles
		// (c, s = -sin): y0 = a + c; y2 = a - c; y1 = b - i·d; y3 = b + i·d, with a, b the sum and
		// difference of quarters 0 and 2, c, d those of quarters 1 and 3. The vector kernels below
		// do the same operations in the same order, so both give the same bits.
		struct Twiddled
		{
			const float* c1;
			const float* s1;
			const float* c2;
			const float* s2;
			const float* c3;
			const float* s3;
		};

		inline void Butterfly(float* r0, float* i0, float* r1, float* i1, float* r2, float* i2, float* r3, float* i3,
			const uint32 j, const Twiddled& t, const uint32 k)
		{
			const float ar = r0[j] + r2[j], ai = i0[j] + i2[j];
			const float br = r0[j] - r2[j], bi = i0[j] - i2[j];
			const float cr = r1[j] + r3[j], ci = i1[j] + i3[j];
			const float dr = r1[j] - r3[j], di = i1[j] - i3[j];
			const float y1r = br + di, y1i = bi - dr;
			const float y2r = ar - cr, y2i = ai - ci;
			const float y3r = br - di, y3i = bi + dr;
			r0[j] = ar + cr;
			i0[j] = ai + ci;
			r1[j] = y1r * t.c1[k] - y1i * t.s1[k];
			i1[j] = y1r * t.s1[k] + y1i * t.c1[k];
			r2[j] = y2r * t.c2[k] - y2i * t.s2[k];
			i2[j] = y2r * t.s2[k] + y2i * t.c2[k];
			r3[j] = y3r * t.c3[k] - y3i * t.s3[k];
			i3[j] = y3r * t.s3[k] + y3i * t.c3[k];
		}

		// One radix-4 level over blocks of a points: within each block the quarters j, j + q,
		// j + 2q, j + 3q become the four sub-transforms, times W^(r·j) from the level's table.
		void Radix4Level(float* re, float* im, const uint32 points, const uint32 a, const float* table)
		{
			const uint32 q = a / 4;
			const Twiddled t{ table + q, table + a + q, table + 2 * q, table + a + 2 * q, table + 3 * q, table + a + 3 * q };
			for (uint32 block = 0; block < points; block += a)
			{
				float* r0 = re + block;
				float* i0 = im + block;
				for (uint32 j = 0; j < q; ++j)
				{
					Butterfly(r0, i0, r0 + q, i0 + q, r0 + 2 * q, i0 + 2 * q, r0 + 3 * q, i0 + 3 * q, j, t, j);
				}
			}
		}

		// Twiddles of the 16-point blocks, in the table layout: cos rows, then -sin rows.
		struct Table16
		{
			float v[32];

			Table16()
			{
				for (uint32 r = 0; r < 4; ++r)
				{
					for (uint32 j = 0; j < 4; ++j)
					{
						const double angle = 2 * std::numbers::pi * r * j / 16;
						v[r * 4 + j] = static_cast<float>(std::cos(angle));
						v[16 + r * 4 + j] = static_cast<float>(-std::sin(angle));
					}
				}
			}
		};

		const Table16 Twiddles16;

		// W8^n, n = 0..3, as cos and -sin.
		struct Table8
		{
			float c[4];
			float s[4];

			Table8()
			{
				for (uint32 n = 0; n < 4; ++n)
				{
					c[n] = static_cast<float>(std::cos(2 * std::numbers::pi * n / 8));
					s[n] = static_cast<float>(-std::sin(2 * std::numbers::pi * n / 8));
				}
			}
		};

		const Table8 Twiddles8;

		// The last two levels of an even power: each block of 16 takes its radix-4 level (blocks of
		// 16, twiddles W16^(r·j)) and then the level of blocks of 4, whose twiddles are all 1.
		void Last16(float* re, float* im, const uint32 points)
		{
			const float* t = Twiddles16.v;
			const Twiddled tw{ t + 4, t + 20, t + 8, t + 24, t + 12, t + 28 };
			for (uint32 block = 0; block < points; block += 16)
			{
				float* r = re + block;
				float* i = im + block;
				for (uint32 j = 0; j < 4; ++j)
				{
					Butterfly(r, i, r + 4, i + 4, r + 8, i + 8, r + 12, i + 12, j, tw, j);
				}
				for (uint32 s = 0; s < 16; s += 4)
				{
					float* x = r + s;
					float* y = i + s;
					const float ar = x[0] + x[2], ai = y[0] + y[2];
					const float br = x[0] - x[2], bi = y[0] - y[2];
					const float cr = x[1] + x[3], ci = y[1] + y[3];
					const float dr = x[1] - x[3], di = y[1] - y[3];
					x[0] = ar + cr;
					y[0] = ai + ci;
					x[1] = br + di;
					y[1] = bi - dr;
					x[2] = ar - cr;
					y[2] = ai - ci;
					x[3] = br - di;
					y[3] = bi + dr;
				}
			}
		}

		// The last stage of an odd power: an 8-point transform of each group of eight, outputs in
		// natural order. A radix-2 step (sums, and differences times W8^n) feeds two 4-point
		// transforms, whose results interleave: X[2k] from the sums, X[2k + 1] from the differences.
		void Last8(float* re, float* im, const uint32 points)
		{
			const Table8& w = Twiddles8;
			for (uint32 g = 0; g < points; g += 8)
			{
				float* x = re + g;
				float* y = im + g;
				float ur[8], ui[8];
				for (uint32 n = 0; n < 4; ++n)
				{
					ur[n] = x[n] + x[n + 4];
					ui[n] = y[n] + y[n + 4];
					const float dr = x[n] - x[n + 4], di = y[n] - y[n + 4];
					ur[n + 4] = dr * w.c[n] - di * w.s[n];
					ui[n + 4] = dr * w.s[n] + di * w.c[n];
				}
				for (uint32 h = 0; h < 2; ++h)
				{
					const float* u = ur + 4 * h;
					const float* v = ui + 4 * h;
					const float ar = u[0] + u[2], ai = v[0] + v[2];
					const float br = u[0] - u[2], bi = v[0] - v[2];
					const float cr = u[1] + u[3], ci = v[1] + v[3];
					const float dr = u[1] - u[3], di = v[1] - v[3];
					x[h] = ar + cr;
					y[h] = ai + ci;
					x[2 + h] = br + di;
					y[2 + h] = bi - dr;
					x[4 + h] = ar - cr;
					y[4 + h] = ai - ci;
					x[6 + h] = br - di;
					y[6 + h] = bi + dr;
				}
			}
		}

		// 2·|X| / N over all bins, written over the real parts.
		void Magnitudes(float* re, const float* im, const uint32 points)
		{
			const float scale = 1.0f / static_cast<float>(points);
			for (uint32 p = 0; p < points; ++p)
			{
				const float r = re[p] * scale;
				const float i = im[p] * scale;
				re[p] = 2.0f * std::sqrt(r * r + i * i);
			}
		}

#if ORX_FFT_VECTOR
#define ORX_AVX __attribute__((target("avx")))

		ORX_AVX inline __m256 Load(const float* p)
		{
			return _mm256_loadu_ps(p);
		}

		ORX_AVX inline void Store(float* p, const __m256 v)
		{
			_mm256_storeu_ps(p, v);
		}

		// Twiddles as eight-lane vectors.
		struct TwiddleVectors
		{
			__m256 c1, s1, c2, s2, c3, s3;
		};

		// The twiddle-free butterfly of the blocks of 4 (lanes are the blocks).
		ORX_AVX inline void Butterfly4Avx(__m256& x0r, __m256& x0i, __m256& x1r, __m256& x1i, __m256& x2r, __m256& x2i,
			__m256& x3r, __m256& x3i)
		{
			const __m256 ar = _mm256_add_ps(x0r, x2r), ai = _mm256_add_ps(x0i, x2i);
			const __m256 br = _mm256_sub_ps(x0r, x2r), bi = _mm256_sub_ps(x0i, x2i);
			const __m256 cr = _mm256_add_ps(x1r, x3r), ci = _mm256_add_ps(x1i, x3i);
			const __m256 dr = _mm256_sub_ps(x1r, x3r), di = _mm256_sub_ps(x1i, x3i);
			x0r = _mm256_add_ps(ar, cr);
			x0i = _mm256_add_ps(ai, ci);
			x1r = _mm256_add_ps(br, di);
			x1i = _mm256_sub_ps(bi, dr);
			x2r = _mm256_sub_ps(ar, cr);
			x2i = _mm256_sub_ps(ai, ci);
			x3r = _mm256_sub_ps(br, di);
			x3i = _mm256_add_ps(bi, dr);
		}

		// x1..x3 turned by their twiddles.
		ORX_AVX inline void Rotate(__m256& xr, __m256& xi, const __m256 c, const __m256 s)
		{
			const __m256 yr = xr;
			xr = _mm256_sub_ps(_mm256_mul_ps(yr, c), _mm256_mul_ps(xi, s));
			xi = _mm256_add_ps(_mm256_mul_ps(yr, s), _mm256_mul_ps(xi, c));
		}

		// The butterfly of Butterfly on eight lanes.
		ORX_AVX inline void ButterflyAvx(__m256& x0r, __m256& x0i, __m256& x1r, __m256& x1i, __m256& x2r, __m256& x2i,
			__m256& x3r, __m256& x3i, const TwiddleVectors& t)
		{
			Butterfly4Avx(x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i);
			Rotate(x1r, x1i, t.c1, t.s1);
			Rotate(x2r, x2i, t.c2, t.s2);
			Rotate(x3r, x3i, t.c3, t.s3);
		}

		// Transposes the 4 × 4 matrix in each 128-bit half of the four rows.
		ORX_AVX inline void Transpose4(__m256& r0, __m256& r1, __m256& r2, __m256& r3)
		{
			const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
			const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
			r0 = _mm256_shuffle_ps(t0, t1, 0x44);
			r1 = _mm256_shuffle_ps(t0, t1, 0xEE);
			r2 = _mm256_shuffle_ps(t2, t3, 0x44);
			r3 = _mm256_shuffle_ps(t2, t3, 0xEE);
		}

		ORX_AVX void Radix4LevelAvx(float* re, float* im, const uint32 points, const uint32 a, const float* table)
		{
			const uint32 q = a / 4; // a multiple of 8 on every level with a table
			for (uint32 block = 0; block < points; block += a)
			{
				float* r0 = re + block;
				float* i0 = im + block;
				float* r1 = r0 + q;
				float* i1 = i0 + q;
				float* r2 = r1 + q;
				float* i2 = i1 + q;
				float* r3 = r2 + q;
				float* i3 = i2 + q;
				for (uint32 j = 0; j < q; j += 8)
				{
					const TwiddleVectors t{ Load(table + q + j), Load(table + a + q + j), Load(table + 2 * q + j),
						Load(table + a + 2 * q + j), Load(table + 3 * q + j), Load(table + a + 3 * q + j) };
					__m256 x0r = Load(r0 + j), x0i = Load(i0 + j), x1r = Load(r1 + j), x1i = Load(i1 + j);
					__m256 x2r = Load(r2 + j), x2i = Load(i2 + j), x3r = Load(r3 + j), x3i = Load(i3 + j);
					ButterflyAvx(x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i, t);
					Store(r0 + j, x0r);
					Store(i0 + j, x0i);
					Store(r1 + j, x1r);
					Store(i1 + j, x1i);
					Store(r2 + j, x2r);
					Store(i2 + j, x2i);
					Store(r3 + j, x3r);
					Store(i3 + j, x3i);
				}
			}
		}

		// Two blocks of 16 at a time, one in each 128-bit half: quarter k of both blocks in one vector.
		ORX_AVX inline __m256 LoadPair(const float* p)
		{
			return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 16), 1);
		}

		ORX_AVX inline void StorePair(float* p, const __m256 v)
		{
			_mm_storeu_ps(p, _mm256_castps256_ps128(v));
			_mm_storeu_ps(p + 16, _mm256_extractf128_ps(v, 1));
		}

		// The same four floats in both halves.
		ORX_AVX inline __m256 Both(const float* p)
		{
			return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(p));
		}

		ORX_AVX void Last16Avx(float* re, float* im, const uint32 points)
		{
			const float* t = Twiddles16.v;
			const TwiddleVectors tw{ Both(t + 4), Both(t + 20), Both(t + 8), Both(t + 24), Both(t + 12), Both(t + 28) };
			for (uint32 block = 0; block < points; block += 32)
			{
				float* r = re + block;
				float* i = im + block;
				__m256 x0r = LoadPair(r), x1r = LoadPair(r + 4), x2r = LoadPair(r + 8), x3r = LoadPair(r + 12);
				__m256 x0i = LoadPair(i), x1i = LoadPair(i + 4), x2i = LoadPair(i + 8), x3i = LoadPair(i + 12);
				ButterflyAvx(x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i, tw);
				// Row k holds the block of 4 at 4k; transposed, vector n holds element n of each.
				Transpose4(x0r, x1r, x2r, x3r);
				Transpose4(x0i, x1i, x2i, x3i);
				Butterfly4Avx(x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i);
				Transpose4(x0r, x1r, x2r, x3r);
				Transpose4(x0i, x1i, x2i, x3i);
				StorePair(r, x0r);
				StorePair(r + 4, x1r);
				StorePair(r + 8, x2r);
				StorePair(r + 12, x3r);
				StorePair(i, x0i);
				StorePair(i + 4, x1i);
				StorePair(i + 8, x2i);
				StorePair(i + 12, x3i);
			}
		}

		ORX_AVX void Last8Avx(float* re, float* im, const uint32 points)
		{
			const Table8& w = Twiddles8;
			// The differences come as x[n + 4] - x[n]: their twiddles are negated to match.
			const __m256 c = _mm256_setr_ps(0, 0, 0, 0, -w.c[0], -w.c[1], -w.c[2], -w.c[3]);
			const __m256 s = _mm256_setr_ps(0, 0, 0, 0, -w.s[0], -w.s[1], -w.s[2], -w.s[3]);
			const __m256 signR = _mm256_setr_ps(0.0f, 0.0f, -0.0f, -0.0f, 0.0f, 0.0f, -0.0f, -0.0f);
			const __m256 signI = _mm256_setr_ps(0.0f, -0.0f, -0.0f, 0.0f, 0.0f, -0.0f, -0.0f, 0.0f);
			for (uint32 g = 0; g < points; g += 8)
			{
				const __m256 vr = Load(re + g), vi = Load(im + g);
				const __m256 swr = _mm256_permute2f128_ps(vr, vr, 1), swi = _mm256_permute2f128_ps(vi, vi, 1);
				const __m256 dr = _mm256_sub_ps(vr, swr), di = _mm256_sub_ps(vi, swi);
				const __m256 pr = _mm256_sub_ps(_mm256_mul_ps(dr, c), _mm256_mul_ps(di, s));
				const __m256 pi = _mm256_add_ps(_mm256_mul_ps(dr, s), _mm256_mul_ps(di, c));
				// u: the sums in the low half, the turned differences in the high half.
				const __m256 ur = _mm256_blend_ps(_mm256_add_ps(vr, swr), pr, 0xF0);
				const __m256 ui = _mm256_blend_ps(_mm256_add_ps(vi, swi), pi, 0xF0);
				// A 4-point transform in each half: [A, C, B, D], then [A + C, B - iD, A - C, B + iD].
				const __m256 t1r = _mm256_permute_ps(ur, 0x44), t2r = _mm256_permute_ps(ur, 0xEE);
				const __m256 t1i = _mm256_permute_ps(ui, 0x44), t2i = _mm256_permute_ps(ui, 0xEE);
				const __m256 wr = _mm256_shuffle_ps(_mm256_add_ps(t1r, t2r), _mm256_sub_ps(t1r, t2r), 0x44);
				const __m256 wi = _mm256_shuffle_ps(_mm256_add_ps(t1i, t2i), _mm256_sub_ps(t1i, t2i), 0x44);
				const __m256 zr = _mm256_blend_ps(_mm256_permute_ps(wr, 0x55), _mm256_permute_ps(wi, 0xFF), 0xAA);
				const __m256 zi = _mm256_blend_ps(_mm256_permute_ps(wi, 0x55), _mm256_permute_ps(wr, 0xFF), 0xAA);
				const __m256 outR = _mm256_add_ps(_mm256_permute_ps(wr, 0x88), _mm256_xor_ps(zr, signR));
				const __m256 outI = _mm256_add_ps(_mm256_permute_ps(wi, 0x88), _mm256_xor_ps(zi, signI));
				// Interleave the halves: X[2k] from the low one, X[2k + 1] from the high one.
				const __m256 sr = _mm256_permute2f128_ps(outR, outR, 1), si = _mm256_permute2f128_ps(outI, outI, 1);
				Store(re + g, _mm256_permute2f128_ps(_mm256_unpacklo_ps(outR, sr), _mm256_unpackhi_ps(outR, sr), 0x20));
				Store(im + g, _mm256_permute2f128_ps(_mm256_unpacklo_ps(outI, si), _mm256_unpackhi_ps(outI, si), 0x20));
			}
		}

		ORX_AVX void MagnitudesAvx(float* re, const float* im, const uint32 points)
		{
			const __m256 scale = _mm256_set1_ps(1.0f / static_cast<float>(points));
			const __m256 two = _mm256_set1_ps(2.0f);
			for (uint32 p = 0; p < points; p += 8)
			{
				const __m256 r = _mm256_mul_ps(Load(re + p), scale);
				const __m256 i = _mm256_mul_ps(Load(im + p), scale);
				Store(re + p, _mm256_mul_ps(two, _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(r, r), _mm256_mul_ps(i, i)))));
			}
		}

#undef ORX_AVX
#endif

		bool VectorCodeFound()
		{
#if ORX_FFT_VECTOR
			return __builtin_cpu_supports("avx");
#else
			return false;
#endif
		}
	}

	void CFFT::AlignedFree::operator()(float* p) const
	{
		std::free(p);
	}

	void CFFT::init()
	{
		if (m_block)
		{
			return;
		}
		m_block.reset(static_cast<float*>(std::aligned_alloc(16, BlockBytes)));
		if (!m_block)
		{
			return;
		}
		for (uint32 index = 0; index < 7; ++index)
		{
			const uint32 points = 1u << (index + 8);
			float* level = m_block.get() + TableOffsets[index] / sizeof(float);
			for (uint32 a = points;; a /= 4)
			{
				const uint32 q = a / 4;
				for (uint32 i = 0; i < 4; ++i)
				{
					for (uint32 j = 0; j < q; ++j)
					{
						const double angle = 2 * std::numbers::pi * i * j / a;
						level[i * q + j] = static_cast<float>(std::cos(angle));
						level[a + i * q + j] = static_cast<float>(-std::sin(angle));
					}
				}
				level += 2 * a;
				if (a < LastTableBelow)
				{
					break;
				}
			}
		}
		// Where the stages leave bin k, for every size: with m = log2 N the position p holds bin
		// rev4(p, m) for even m, ((p mod 8) << (m - 3)) | rev4(p / 8, m - 3) for odd m.
		m_order.reset(new (std::nothrow) uint16[2 * MaxPoints - 256]);
		if (!m_order)
		{
			m_block.reset();
			return;
		}
		for (uint32 index = 0; index < 7; ++index)
		{
			const uint32 points = 1u << (index + 8);
			const uint32 m = index + 8;
			uint16* from = m_order.get() + (points - 256);
			for (uint32 p = 0; p < points; ++p)
			{
				const uint32 bin = m % 2 == 0 ? Reverse4(p, m) : ((p % 8) << (m - 3)) | Reverse4(p / 8, m - 3);
				from[bin] = static_cast<uint16>(p);
			}
		}
		m_vector = VectorCodeFound();
		std::memset(input(), 0, MaxPoints * sizeof(float));
		std::memset(result(), 0, MaxPoints * sizeof(float));
	}

	const float* CFFT::twiddles(const uint32 points) const
	{
		return m_block.get() + TableOffsets[Log2(points) - 8] / sizeof(float);
	}

	float* CFFT::input() const
	{
		return m_block.get() + InputOffset / sizeof(float);
	}

	float* CFFT::result() const
	{
		return m_block.get() + ResultOffset / sizeof(float);
	}

	void CFFT::zeroResult()
	{
		if (m_block)
		{
			std::memset(result(), 0, m_resultUsed * sizeof(float));
			m_resultUsed = 0;
		}
	}

	void CFFT::analyze(const float* samples, const uint32 count, const FFTSampleLength size)
	{
		zeroResult();
		uint32 index = 0;
		if (!m_block || !SizeIndex(size, index) || samples == nullptr)
		{
			return;
		}
		const uint32 points = 1u << (index + 8);
		if (count != points)
		{
			return;
		}
		std::memcpy(input(), samples, points * sizeof(float));
		transform(points);
	}

	void CFFT::analyzeWave(const Wave& wave, const uint32 pos, const FFTSampleLength size)
	{
		uint32 index = 0;
		if (!m_block || !SizeIndex(size, index))
		{
			zeroResult();
			return;
		}
		const uint32 points = 1u << (index + 8);
		const uint32 start = pos > points ? pos - points - 1 : 0;
		const uint32 length = wave.lengthSample();
		// A position past the end reads nothing rather than wrapping the count.
		const uint32 end = start < length ? std::min(start + points, length) : start;
		float* in = input();
		uint32 i = 0;
		for (uint32 frame = start; frame < end; ++frame, ++i)
		{
			in[i] = static_cast<float>((wave[frame].left + wave[frame].right) * (1.0 / 65536.0));
		}
		std::memset(in + i, 0, (points - i) * sizeof(float));
		transform(points);
	}

	void CFFT::analyzeSound(const Sound& sound, const FFTSampleLength size)
	{
		uint32 index = 0;
		if (!sound.isPlaying() || !SizeIndex(size, index))
		{
			zeroResult();
			return;
		}
		const uint32 points = 1u << (index + 8);
		const uint64 pos = sound.posSample() + points / 2;
		analyzeWave(sound.getWave(), static_cast<uint32>(std::min<uint64>(pos, UINT32_MAX)), size);
	}

	const float* CFFT::getResult()
	{
		return m_block ? result() : nullptr;
	}

	bool CFFT::VectorCodeAvailable()
	{
		return VectorCodeFound();
	}

	void CFFT::setVectorCode(const bool on)
	{
		m_vector = on && VectorCodeFound();
	}

	void CFFT::transform(const uint32 points)
	{
		float* re = input();
		float* im = result();
		// The whole result area is zero afterwards: beyond N only what a larger analysis left.
		std::memset(im, 0, std::max(points, m_resultUsed) * sizeof(float));
		m_resultUsed = points;
#if ORX_FFT_VECTOR
		const bool vector = m_vector;
#else
		constexpr bool vector = false;
#endif
		const float* table = twiddles(points);
		uint32 a = points;
		for (;; a /= 4)
		{
#if ORX_FFT_VECTOR
			if (vector)
			{
				Radix4LevelAvx(re, im, points, a, table);
			}
			else
#endif
			{
				Radix4Level(re, im, points, a, table);
			}
			table += 2 * a;
			if (a < LastTableBelow)
			{
				break;
			}
		}
		// What is left: blocks of 16 (even powers) take two more radix-4 levels, blocks of 8 (odd
		// powers) an 8-point transform.
		const bool even = a / 4 == 16;
#if ORX_FFT_VECTOR
		if (vector)
		{
			even ? Last16Avx(re, im, points) : Last8Avx(re, im, points);
			MagnitudesAvx(re, im, points);
		}
		else
#endif
		{
			even ? Last16(re, im, points) : Last8(re, im, points);
			Magnitudes(re, im, points);
		}
		// Bin k's magnitude from the position the stages left it at.
		const uint16* from = m_order.get() + (points - 256);
		float* out = result();
		for (uint32 k = 0; k < points; ++k)
		{
			out[k] = re[from[k]];
		}
	}

	template <>
	IOrvexFFT* createComponent<IOrvexFFT>()
	{
		return new CFFT();
	}
}
