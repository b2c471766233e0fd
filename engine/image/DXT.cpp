// DXT1/3/5 block encoders and decoders.
#include "engine/image/DXT.hpp"
#include <algorithm>
#include "engine/image/ImageBytes.hpp"

namespace orx
{
	using namespace imagebytes;

	namespace
	{
		// Encodes and decodes single 4 x 4 blocks, holding colours as signed ints so that
		// differences and line fits can go negative or beyond a byte. The colour encoder fits a
		// line through the pixels, picks indices against the unpacked end points and only then
		// packs them, ordering them so that the decoder chooses four-colour mode. Alpha has
		// separate blocks with their own encoders and decoders. No state is kept between calls.
		struct RGB
		{
			int32 c[3];
		};

		uint32 Pack565(const RGB& e)
		{
			return (static_cast<uint32>(e.c[0] >> 3) << 11) | (static_cast<uint32>(e.c[1] >> 2) << 5)
				| static_cast<uint32>(e.c[2] >> 3);
		}

		// The dropped low bits come back as zeros: 255 is packed as 31 and returns as 248 in red
		// or blue.
		RGB Unpack565(const uint32 c)
		{
			return RGB{ { static_cast<int32>((c >> 11) << 3), static_cast<int32>(((c >> 5) & 63) << 2),
				static_cast<int32>((c & 31) << 3) } };
		}
	}

	DXTBlock encodeDXTColorBlock(const uint32 stride, const uint8* first)
	{
		RGB px[16];
		for (int r = 0; r < 4; ++r)
		{
			for (int col = 0; col < 4; ++col)
			{
				const uint8* p = first + static_cast<size_t>(r) * stride + col * 4;
				px[r * 4 + col] = RGB{ { p[0], p[1], p[2] } };
			}
		}

		int32 lo[3] = { 255, 255, 255 };
		int32 hi[3] = { 0, 0, 0 };
		for (const RGB& p : px)
		{
			for (int ch = 0; ch < 3; ++ch)
			{
				lo[ch] = std::min(lo[ch], p.c[ch]);
				hi[ch] = std::max(hi[ch], p.c[ch]);
			}
		}
		// k becomes the channel with the widest range, the lower one on a tie. It is the
		// independent variable of the fits below, and its extremes fix the end points.
		int k = 0;
		for (int ch = 1; ch < 3; ++ch)
		{
			if (hi[ch] - lo[ch] > hi[k] - lo[k])
			{
				k = ch;
			}
		}

		RGB e0{}, e1{};
		e0.c[k] = hi[k];
		e1.c[k] = lo[k];
		int64 sx = 0, sxx = 0;
		for (const RGB& p : px)
		{
			sx += p.c[k];
			sxx += static_cast<int64>(p.c[k]) * p.c[k];
		}
		for (int ch = 0; ch < 3; ++ch)
		{
			if (ch == k)
			{
				continue;
			}
			// A constant channel needs no fit. In a single-colour block both other channels leave
			// here, so the division by d is never reached with d = 0.
			if (lo[ch] == hi[ch])
			{
				e0.c[ch] = e1.c[ch] = lo[ch];
				continue;
			}
			int64 sy = 0, sxy = 0;
			for (const RGB& p : px)
			{
				sy += p.c[ch];
				sxy += static_cast<int64>(p.c[k]) * p.c[ch];
			}
			// k has the widest range, so its range is not 0 here and D > 0.
			const int64 d = 16 * sxx - sx * sx;
			const int64 b = 16 * sxy - sx * sy;
			const int64 a = sy * sxx - sxy * sx;
			// The fitted line is y = (x * b + a) / d, clamped because it can leave the byte range.
			// With eight pixels at (k 0, y 10) and eight at (100, 60), d = 640000, b = 320000 and
			// a = 6400000, giving y = 60 at k = 100 and 10 at k = 0.
			e0.c[ch] = static_cast<int32>(std::clamp<int64>((e0.c[k] * b + a) / d, 0, 255));
			e1.c[ch] = static_cast<int32>(std::clamp<int64>((e1.c[k] * b + a) / d, 0, 255));
		}

		RGB palette[4] = { e0, e1, {}, {} };
		for (int ch = 0; ch < 3; ++ch)
		{
			palette[2].c[ch] = (2 * e0.c[ch] + e1.c[ch]) / 3;
			palette[3].c[ch] = (e0.c[ch] + 2 * e1.c[ch]) / 3;
		}
		uint32 indices = 0;
		for (int i = 0; i < 16; ++i)
		{
			int32 best = 0;
			int32 bestDistance = INT32_MAX;
			for (int j = 0; j < 4; ++j)
			{
				int32 distance = 0;
				for (int ch = 0; ch < 3; ++ch)
				{
					const int32 diff = px[i].c[ch] - palette[j].c[ch];
					distance += diff * diff;
				}
				if (distance < bestDistance)
				{
					bestDistance = distance;
					best = j;
				}
			}
			indices |= static_cast<uint32>(best) << (2 * i);
		}

		uint32 p0 = Pack565(e0);
		uint32 p1 = Pack565(e1);
		if (p0 == p1)
		{
			// Keeps the block in the four-colour mode.
			p0 |= 0x20;
			// With the lowest green bit set in p0 and cleared here, p0 is exactly 0x20 above p1.
			p1 &= ~0x20u;
		}
		else if (p0 < p1)
		{
			std::swap(p0, p1);
			// Swapping the end points mirrors the palette, so flipping the low bit of each index
			// exchanges 0 with 1 and 2 with 3 and keeps every pixel's colour.
			indices ^= 0x55555555u;
		}
		DXTBlock block{};
		Store16(block.data(), p0);
		Store16(block.data() + 2, p1);
		Store32(block.data() + 4, indices);
		return block;
	}

	DXTBlock encodeDXT3AlphaBlock(const uint32 stride, const uint8* first)
	{
		DXTBlock block{};
		for (int r = 0; r < 4; ++r)
		{
			for (int col = 0; col < 4; ++col)
			{
				const uint8 alpha = first[static_cast<size_t>(r) * stride + col * 4 + 3];
				// Rounds to the nearest multiple of 17, the step the decoder multiplies by: 128
				// becomes 8 and decodes as 136.
				const uint32 nibble = std::min(static_cast<uint32>(alpha * (1.0f / 17.0f) + 0.5f), 15u);
				block[r * 2 + col / 2] |= static_cast<uint8>(nibble << ((col & 1) * 4));
			}
		}
		return block;
	}

	DXTBlock encodeDXT5AlphaBlock(const uint32 stride, const uint8* first)
	{
		int32 lo = 255, hi = 0;
		for (int r = 0; r < 4; ++r)
		{
			for (int col = 0; col < 4; ++col)
			{
				const int32 alpha = first[static_cast<size_t>(r) * stride + col * 4 + 3];
				lo = std::min(lo, alpha);
				hi = std::max(hi, alpha);
			}
		}
		// Equal ends would divide by zero below and select the decoder's six-value mode. Widening
		// by one keeps the alpha exact: 100 gives the pair 101, 100 and every pixel picks the
		// lower end.
		if (lo == hi)
		{
			if (hi < 255)
			{
				++hi;
			}
			else
			{
				--lo;
			}
		}

		// Maps sevenths above lo to stored indices, where 0 is hi, 1 is lo and 2 to 7 descend from
		// hi. For lo 0, hi 255 and alpha 128, q is 1023 / 255 = 4, index 4, which decodes to 145.
		static constexpr uint64 ToIndex[8] = { 1, 7, 6, 5, 4, 3, 2, 0 };
		uint64 bits = static_cast<uint64>(hi) | (static_cast<uint64>(lo) << 8);
		for (int r = 0; r < 4; ++r)
		{
			for (int col = 0; col < 4; ++col)
			{
				const int32 alpha = first[static_cast<size_t>(r) * stride + col * 4 + 3];
				const int32 q = ((alpha - lo) * 7 + (hi - lo) / 2) / (hi - lo);
				bits |= ToIndex[q] << (16 + 12 * r + 3 * col);
			}
		}
		DXTBlock block{};
		for (int i = 0; i < 8; ++i)
		{
			block[i] = static_cast<uint8>(bits >> (8 * i));
		}
		return block;
	}

	void decodeDXTColorBlock(const uint8* block, uint8* first, const uint32 stride, const uint32 columns, const uint32 rows)
	{
		const uint32 c0 = Load16(block);
		const uint32 c1 = Load16(block + 2);
		RGB colors[4] = { Unpack565(c0), Unpack565(c1), {}, {} };
		for (int ch = 0; ch < 3; ++ch)
		{
			// The order of the end points selects the mode: first above second gives two blends at
			// thirds, otherwise one midpoint and black.
			if (c0 > c1)
			{
				colors[2].c[ch] = (2 * colors[0].c[ch] + colors[1].c[ch] + 1) / 3;
				colors[3].c[ch] = (colors[0].c[ch] + 2 * colors[1].c[ch] + 1) / 3;
			}
			else
			{
				colors[2].c[ch] = (colors[0].c[ch] + colors[1].c[ch] + 1) / 2;
				colors[3].c[ch] = 0;
			}
		}
		for (uint32 r = 0; r < rows; ++r)
		{
			const uint8 row = block[4 + r];
			for (uint32 col = 0; col < columns; ++col)
			{
				const RGB& c = colors[(row >> (2 * col)) & 3];
				uint8* p = first + static_cast<size_t>(r) * stride + col * 4;
				p[0] = static_cast<uint8>(c.c[0]);
				p[1] = static_cast<uint8>(c.c[1]);
				p[2] = static_cast<uint8>(c.c[2]);
			}
		}
	}

	void decodeDXT3AlphaBlock(const uint8* block, uint8* first, const uint32 stride, const uint32 columns, const uint32 rows)
	{
		for (uint32 r = 0; r < rows; ++r)
		{
			const uint32 row = Load16(block + 2 * r);
			for (uint32 col = 0; col < columns; ++col)
			{
				first[static_cast<size_t>(r) * stride + col * 4 + 3] = static_cast<uint8>(((row >> (4 * col)) & 15) * 17);
			}
		}
	}

	void decodeDXT5AlphaBlock(const uint8* block, uint8* first, const uint32 stride, const uint32 columns, const uint32 rows)
	{
		const uint32 a0 = block[0];
		const uint32 a1 = block[1];
		uint32 alphas[8] = { a0, a1 };
		// A larger first alpha gives six blends between the ends; otherwise there are four blends
		// plus fixed 0 and 255.
		if (a0 > a1)
		{
			for (uint32 i = 2; i < 8; ++i)
			{
				alphas[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
			}
		}
		else
		{
			for (uint32 i = 2; i < 6; ++i)
			{
				alphas[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
			}
			alphas[6] = 0;
			alphas[7] = 255;
		}
		uint64 bits = 0;
		for (int i = 0; i < 6; ++i)
		{
			bits |= static_cast<uint64>(block[2 + i]) << (8 * i);
		}
		for (uint32 r = 0; r < rows; ++r)
		{
			for (uint32 col = 0; col < columns; ++col)
			{
				// Indices take 3 bits per pixel and 12 per row, so clipped columns still have to
				// be stepped over.
				first[static_cast<size_t>(r) * stride + col * 4 + 3] = static_cast<uint8>(alphas[(bits >> (12 * r + 3 * col)) & 7]);
			}
		}
	}
}
