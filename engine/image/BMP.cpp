// BMP: uncompressed 8-, 24- and 32-bit files with a 40-byte info header are read; 24-bit files are written.
#include <algorithm>
#include <array>
#include "engine/image/ImageBytes.hpp"
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	using namespace imagebytes;

	namespace
	{
		// Converts between BMP files and RGBA Images. decodeBMP() validates the header, works out
		// palette, row length and pixel start from the bit count, reads all rows at once and then
		// reorders them into a top-down Image. Every failure returns an empty Image; short reads
		// and oversized palettes are also logged. encodeBMP() builds the complete file in memory
		// before it opens the output.
		constexpr uint32 HeaderSize = 54;

		// Pads a row to a multiple of 4 bytes: 3 * width + width % 4 does it without rounding, so
		// width 5 gives 15 + 1 = 16.
		uint32 RowLength24(const uint32 width)
		{
			return width * 3 + (width % 4);
		}
	}

	Image decodeBMP(BinaryReader& reader)
	{
		std::vector<uint8> header;
		if (!ReadExactly(reader, 0, HeaderSize, header))
		{
			LogDamaged(u"decodeBMP()", reader.path());
			return Image();
		}
		const uint8* h = header.data();
		if (Load32(h + 14) != 40 || Load32(h + 30) != 0)
		{
			return Image();
		}

		const int64 width = static_cast<int32>(Load32(h + 18));
		// A negative height marks rows stored top to bottom. The 64-bit type lets even the lowest
		// int32 be negated without overflow.
		const int64 signedHeight = static_cast<int32>(Load32(h + 22));
		const bool bottomUp = signedHeight > 0;
		const int64 height = bottomUp ? signedHeight : -signedHeight;
		if (width < 1 || width > ImageMaxSide || height < 1 || height > ImageMaxSide)
		{
			return Image();
		}
		const uint32 w = static_cast<uint32>(width);
		const uint32 hgt = static_cast<uint32>(height);
		const uint32 bitCount = Load16(h + 28);
		const uint32 dataOffset = Load32(h + 10);

		// Entries past the stored palette stay black.
		std::array<Color, 256> palette{};
		uint32 rowLength = 0;
		int64 pixelStart = HeaderSize;
		if (bitCount == 8)
		{
			uint32 colors = Load32(h + 46);
			if (colors == 0)
			{
				colors = 256;
			}
			if (colors > 256)
			{
				LogDamaged(u"decodeBMP()", reader.path());
				return Image();
			}
			std::vector<uint8> entries;
			if (!ReadExactly(reader, HeaderSize, colors * 4, entries))
			{
				LogDamaged(u"decodeBMP()", reader.path());
				return Image();
			}
			for (uint32 i = 0; i < colors; ++i)
			{
				// Entries are four bytes, blue first; the fourth is ignored and the colour made
				// opaque.
				palette[i] = Color(entries[i * 4 + 2], entries[i * 4 + 1], entries[i * 4 + 0], 255);
			}
			rowLength = (w + 3) & ~3u;
			pixelStart = HeaderSize + colors * 4;
		}
		else if (bitCount == 24)
		{
			rowLength = RowLength24(w);
		}
		else if (bitCount == 32)
		{
			rowLength = w * 4;
		}
		else
		{
			return Image();
		}
		// The pixels start at the header's data offset; writers that leave it 0 put them right after.
		if (dataOffset >= pixelStart)
		{
			pixelStart = dataOffset;
		}

		std::vector<uint8> rows;
		if (!ReadExactly(reader, pixelStart, static_cast<size_t>(rowLength) * hgt, rows))
		{
			LogDamaged(u"decodeBMP()", reader.path());
			return Image();
		}

		Image image(w, hgt);
		const uint32 bytesPerPixel = bitCount / 8;
		for (uint32 y = 0; y < hgt; ++y)
		{
			// Image rows run top-down, so in a bottom-up file row 0 comes from the last stored
			// row.
			const uint8* src = rows.data() + static_cast<size_t>(bottomUp ? hgt - 1 - y : y) * rowLength;
			Color* dst = image.data() + static_cast<size_t>(y) * w;
			if (bitCount == 8)
			{
				for (uint32 x = 0; x < w; ++x)
				{
					dst[x] = palette[src[x]];
				}
			}
			else
			{
				for (uint32 x = 0; x < w; ++x, src += bytesPerPixel)
				{
					// The fourth byte of a 32-bit pixel is dropped, so these images are always
					// opaque.
					dst[x] = Color(src[2], src[1], src[0], 255);
				}
			}
		}
		return image;
	}

	bool encodeBMP(const Image& image, const FilePath& path)
	{
		const uint32 w = image.width();
		const uint32 h = image.height();
		const uint32 rowLength = RowLength24(w);

		// The zero fill supplies the row padding and every header field not stored below,
		// including the compression field that decodeBMP() requires to be 0.
		std::vector<uint8> bytes(HeaderSize + static_cast<size_t>(rowLength) * h, 0);
		uint8* p = bytes.data();
		p[0] = 'B';
		p[1] = 'M';
		Store32(p + 2, static_cast<uint32>(bytes.size()));
		Store32(p + 10, HeaderSize);
		Store32(p + 14, 40);
		Store32(p + 18, w);
		Store32(p + 22, h);
		Store16(p + 26, 1);
		Store16(p + 28, 24);
		Store32(p + 34, rowLength * h);

		for (uint32 y = 0; y < h; ++y)
		{
			// The positive height in the header promises bottom-up rows, so the last image row
			// goes first.
			const Color* src = image.data() + static_cast<size_t>(h - 1 - y) * w;
			uint8* dst = p + HeaderSize + static_cast<size_t>(y) * rowLength;
			for (uint32 x = 0; x < w; ++x, dst += 3)
			{
				dst[0] = src[x].b;
				dst[1] = src[x].g;
				dst[2] = src[x].r;
			}
		}

		ImageFileOutput out(path);
		if (!out.isOpened())
		{
			return false;
		}
		out.write(bytes.data(), bytes.size());
		return out.commit();
	}
}
