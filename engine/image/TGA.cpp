// TGA: uncompressed true-colour files of 24 or 32 bits are read; 32-bit top-left files are written.
#include "engine/image/ImageBytes.hpp"
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	using namespace imagebytes;

	namespace
	{
		constexpr uint32 HeaderSize = 18;

		constexpr uint8 UncompressedTrueColor = 2;
	}

	Image decodeTGA(BinaryReader& reader)
	{
		std::vector<uint8> header;
		if (!ReadExactly(reader, 0, HeaderSize, header))
		{
			LogDamaged(u"decodeTGA()", reader.path());
			return Image();
		}
		const uint8* h = header.data();
		const uint32 depth = h[16];
		if (depth != 24 && depth != 32)
		{
			return Image();
		}
		// Run-length, colour-mapped and grey data would be taken for pixels.
		if (h[2] != UncompressedTrueColor || h[1] > 1)
		{
			Log(RefusalLevel, u"decodeTGA() : ファイル\"" + reader.path() + u"\" は非圧縮のフルカラー形式ではありません。");
			return Image();
		}
		const uint32 width = Load16(h + 12);
		const uint32 height = Load16(h + 14);
		if (width == 0 || height == 0)
		{
			return Image();
		}
		if (!ImageSizeFits(width, height))
		{
			LogDamaged(u"decodeTGA()", reader.path());
			return Image();
		}

		// An unused colour map of a true-colour file lies between the ID and the pixels.
		const uint32 colorMapBytes = h[1] == 1 ? Load16(h + 5) * ((h[7] + 7u) / 8u) : 0;
		// The map size is entries times whole bytes per entry: 256 entries of 24 bits take 256 *
		// ((24 + 7) / 8) = 768 bytes, and with a 10-byte ID the pixels start at 18 + 10 + 768 =
		// 796.
		const int64 pixelStart = HeaderSize + h[0] + colorMapBytes;
		const uint32 bytesPerPixel = depth / 8;

		std::vector<uint8> pixels;
		// The pixel block is read whole before the Image is made, so a file too short for its
		// stated sides ends here. The size_t cast comes first, so the product is not computed in
		// 32 bits.
		if (!ReadExactly(reader, pixelStart, static_cast<size_t>(width) * height * bytesPerPixel, pixels))
		{
			LogDamaged(u"decodeTGA()", reader.path());
			return Image();
		}

		// Without this bit the first stored row is the bottom one: at height 4, row 0 of the file
		// goes to row 3 of the image.
		const bool topFirst = (h[17] & 0x20) != 0;
		Image image(width, height);
		for (uint32 y = 0; y < height; ++y)
		{
			const uint8* src = pixels.data() + static_cast<size_t>(y) * width * bytesPerPixel;
			Color* dst = image.data() + static_cast<size_t>(topFirst ? y : height - 1 - y) * width;
			for (uint32 x = 0; x < width; ++x, src += bytesPerPixel)
			{
				// The file stores blue, green, red; 24-bit pixels have no fourth byte and become
				// opaque.
				dst[x] = Color(src[2], src[1], src[0], bytesPerPixel == 4 ? src[3] : 255);
			}
		}
		return image;
	}

	bool encodeTGA(const Image& image, const FilePath& path)
	{
		// The header holds 16-bit sides.
		if (image.width() > 0xFFFF || image.height() > 0xFFFF)
		{
			Log(1, u"encodeTGA() : 幅または高さが 65535 を超えるイメージは TGA で保存できません。");
			return false;
		}
		// The zeroed fields declare no ID and no colour map, so the pixels follow directly at byte
		// 18.
		uint8 header[HeaderSize] = {};
		header[2] = UncompressedTrueColor;
		Store16(header + 12, image.width());
		Store16(header + 14, image.height());
		header[16] = 32;
		// Marks the rows as top first, the same bit decodeTGA tests, so they are written in the
		// Image's own order.
		header[17] = 0x20;

		const Image bgra = image.swappedRB();
		ImageFileOutput out(path);
		if (!out.isOpened())
		{
			return false;
		}
		out.write(header, sizeof(header));
		out.write(bgra.data(), bgra.sizeBytes());
		return out.commit();
	}
}
