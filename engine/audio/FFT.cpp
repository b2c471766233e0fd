// CFFT: the spectrum of N real samples through an in-place radix-4 decimation in frequency over
// two float arrays (real parts in the input area, imaginary parts in the result area), then
// magnitudes put back into bin order.
#include "engine/audio/FFT.hpp"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include "engine/api/Sound.hpp"
#include "engine/audio/Wave.hpp"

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

		// One radix-4 butterfly level over blocks of a points: within each block the quarters
		// j, j + q, j + 2q, j + 3q become the four sub-transforms, times W^(r·j).
		void Radix4Level(float* re, float* im, const uint32 points, const uint32 a, const float* table)
		{
			const uint32 q = a / 4;
			const float* cosRows = table;
			const float* sinRows = table + a; // -sin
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
				const float* c1 = cosRows + q;
				const float* s1 = sinRows + q;
				const float* c2 = cosRows + 2 * q;
				const float* s2 = sinRows + 2 * q;
				const float* c3 = cosRows + 3 * q;
				const float* s3 = sinRows + 3 * q;
				// Independent lanes: the compiler runs four of them at a time.
				for (uint32 j = 0; j < q; ++j)
				{
					const float ar = r0[j] + r2[j], ai = i0[j] + i2[j];
					const float br = r0[j] - r2[j], bi = i0[j] - i2[j];
					const float cr = r1[j] + r3[j], ci = i1[j] + i3[j];
					const float dr = r1[j] - r3[j], di = i1[j] - i3[j];
					// y0 = a + c; y2 = a - c; y1 = b - i·d; y3 = b + i·d
					const float y1r = br + di, y1i = bi - dr;
					const float y2r = ar - cr, y2i = ai - ci;
					const float y3r = br - di, y3i = bi + dr;
					r0[j] = ar + cr;
					i0[j] = ai + ci;
					// (x + iy)(c + i·s) with s = -sin already in the table.
					r1[j] = y1r * c1[j] - y1i * s1[j];
					i1[j] = y1r * s1[j] + y1i * c1[j];
					r2[j] = y2r * c2[j] - y2i * s2[j];
					i2[j] = y2r * s2[j] + y2i * c2[j];
					r3[j] = y3r * c3[j] - y3i * s3[j];
					i3[j] = y3r * s3[j] + y3i * c3[j];
				}
			}
		}

		// A radix-4 level whose twiddles are computed here (the small blocks below the tables).
		void SmallRadix4Level(float* re, float* im, const uint32 points, const uint32 a)
		{
			float table[2 * 16];
			const uint32 q = a / 4;
			for (uint32 r = 0; r < 4; ++r)
			{
				for (uint32 j = 0; j < q; ++j)
				{
					const double angle = 2 * std::numbers::pi * r * j / a;
					table[r * q + j] = static_cast<float>(std::cos(angle));
					table[a + r * q + j] = static_cast<float>(-std::sin(angle));
				}
			}
			Radix4Level(re, im, points, a, table);
		}

		// Naive 8-point transforms of each group of eight, outputs in natural order.
		void Dft8Groups(float* re, float* im, const uint32 points)
		{
			float c[8], s[8];
			for (uint32 t = 0; t < 8; ++t)
			{
				const double angle = 2 * std::numbers::pi * t / 8;
				c[t] = static_cast<float>(std::cos(angle));
				s[t] = static_cast<float>(-std::sin(angle));
			}
			for (uint32 g = 0; g < points; g += 8)
			{
				float xr[8], xi[8];
				std::memcpy(xr, re + g, sizeof(xr));
				std::memcpy(xi, im + g, sizeof(xi));
				for (uint32 k = 0; k < 8; ++k)
				{
					float sr = 0, si = 0;
					for (uint32 n = 0; n < 8; ++n)
					{
						const uint32 w = (k * n) & 7;
						sr += xr[n] * c[w] - xi[n] * s[w];
						si += xr[n] * s[w] + xi[n] * c[w];
					}
					re[g + k] = sr;
					im[g + k] = si;
				}
			}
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
			std::memset(result(), 0, MaxPoints * sizeof(float));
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

	void CFFT::transform(const uint32 points)
	{
		float* re = input();
		float* im = result();
		std::memset(im, 0, points * sizeof(float));

		const uint32 m = Log2(points);
		const float* table = twiddles(points);
		uint32 a = points;
		for (;; a /= 4)
		{
			Radix4Level(re, im, points, a, table);
			table += 2 * a;
			if (a < LastTableBelow)
			{
				break;
			}
		}
		// What is left: blocks of 16 (even m) take two more radix-4 levels, blocks of 8 (odd m)
		// an 8-point transform.
		a /= 4;
		if (a == 16)
		{
			SmallRadix4Level(re, im, points, 16);
			SmallRadix4Level(re, im, points, 4);
		}
		else
		{
			Dft8Groups(re, im, points);
		}

		const float scale = 1.0f / static_cast<float>(points);
		for (uint32 p = 0; p < points; ++p)
		{
			const float r = re[p] * scale;
			const float i = im[p] * scale;
			re[p] = 2.0f * std::sqrt(r * r + i * i);
		}
		float* out = result();
		if (m % 2 == 0)
		{
			for (uint32 p = 0; p < points; ++p)
			{
				out[Reverse4(p, m)] = re[p];
			}
		}
		else
		{
			for (uint32 p = 0; p < points; ++p)
			{
				out[((p % 8) << (m - 3)) | Reverse4(p / 8, m - 3)] = re[p];
			}
		}
	}

	template <>
	IOrvexFFT* createComponent<IOrvexFFT>()
	{
		return new CFFT();
	}
}
