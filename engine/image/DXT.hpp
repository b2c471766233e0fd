// DXT1/3/5 block coding: 4 x 4 pixels of RGBA bytes, rows stride bytes apart.
#pragma once
#include <array>
#include "engine/base/Types.hpp"

namespace orx
{
	using DXTBlock = std::array<uint8, 8>;

	// Two RGB565 end points on the least-squares line through the pixels, then 2-bit indices.
	DXTBlock encodeDXTColorBlock(uint32 stride, const uint8* first);

	// Sixteen 4-bit alphas, two a byte, the left pixel in the low nibble.
	DXTBlock encodeDXT3AlphaBlock(uint32 stride, const uint8* first);

	// Maximum and minimum alpha, then 3-bit indices in the eight-value mode.
	DXTBlock encodeDXT5AlphaBlock(uint32 stride, const uint8* first);

	// Decoders write r, g, b (and a) of the pixels of one block that lie inside columns x limit and
	// rows y limit; the colour block leaves alpha alone.
	void decodeDXTColorBlock(const uint8* block, uint8* first, uint32 stride, uint32 columns, uint32 rows);

	void decodeDXT3AlphaBlock(const uint8* block, uint8* first, uint32 stride, uint32 columns, uint32 rows);

	void decodeDXT5AlphaBlock(const uint8* block, uint8* first, uint32 stride, uint32 columns, uint32 rows);
}
