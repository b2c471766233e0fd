// DDS: uncompressed 24/32-bit and DXT1/3/5 files are read; uncompressed 32-bit and DXT1/3/5 files are written.
#include <algorithm>
#include "engine/image/DXT.hpp"
#include "engine/image/ImageBytes.hpp"
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	using namespace imagebytes;

	namespace
	{
		// Reads the first image of a DDS file into an RGBA Image and writes an Image back as a
		// single level. ddsIO::load() takes size, code and masks from the header, then sends DXT
		// codes to LoadBlocks() and the remaining accepted ones to LoadUncompressed(); both read
		// from directly behind the header. ddsIO::save() writes the header and then raw pixels for
		// mode 0, or DXT1, DXT3 or DXT5 blocks for modes 1 to 3. A failed load returns an empty
		// Image.
		constexpr uint32 HeaderSize = 128;

		// The first character lands in the lowest byte, so the result compares directly with a
		// little-endian Load32() of the header: "DXT1" is 0x31545844.
		constexpr uint32 FourCC(const char a, const char b, const char c, const char d)
		{
			return static_cast<uint32>(static_cast<uint8>(a)) | (static_cast<uint32>(static_cast<uint8>(b)) << 8)
				| (static_cast<uint32>(static_cast<uint8>(c)) << 16) | (static_cast<uint32>(static_cast<uint8>(d)) << 24);
		}

		// These codes must be caught before the dispatch in load(), because any code other than
		// DXT1, DXT3 and DXT5 goes to LoadUncompressed(), which looks only at bit count and masks.
		bool IsRefusedFourCC(const uint32 fourCC)
		{
			return fourCC == 34 || fourCC == 36 || (111 <= fourCC && fourCC <= 116)
				|| fourCC == FourCC('A', 'T', 'I', '1') || fourCC == FourCC('A', 'T', 'I', '2');
		}

		// Blocks follow the stored layout: ceil(side / 4) blocks each way, also for sides below 4.
		Image LoadBlocks(BinaryReader& reader, const uint32 width, const uint32 height, const uint32 fourCC)
		{
			const bool dxt1 = fourCC == FourCC('D', 'X', 'T', '1');
			const uint32 blockBytes = dxt1 ? 8 : 16;
			const uint32 blocksX = (width + 3) / 4;
			const uint32 blocksY = (height + 3) / 4;
			std::vector<uint8> blocks;
			if (!ReadExactly(reader, HeaderSize, static_cast<size_t>(blocksX) * blocksY * blockBytes, blocks))
			{
				LogDamaged(u"ddsIO::load()", reader.path());
				return Image();
			}

			// The colour decoder never writes alpha, so this fill is what makes DXT1 images
			// opaque.
			Image image(width, height, Color(255, 255, 255, 255));
			uint8* pixels = reinterpret_cast<uint8*>(image.data());
			const uint32 stride = width * 4;
			const uint8* block = blocks.data();
			for (uint32 by = 0; by < blocksY; ++by)
			{
				for (uint32 bx = 0; bx < blocksX; ++bx, block += blockBytes)
				{
					// Blocks at the right and bottom edges are clipped to the image: at width 5
					// the second block has 5 - 4 = 1 column.
					const uint32 columns = std::min<uint32>(4, width - bx * 4);
					const uint32 rows = std::min<uint32>(4, height - by * 4);
					uint8* first = pixels + static_cast<size_t>(by * 4) * stride + bx * 16;
					if (dxt1)
					{
						decodeDXTColorBlock(block, first, stride, columns, rows);
						continue;
					}
					if (fourCC == FourCC('D', 'X', 'T', '3'))
					{
						decodeDXT3AlphaBlock(block, first, stride, columns, rows);
					}
					else
					{
						decodeDXT5AlphaBlock(block, first, stride, columns, rows);
					}
					// In DXT3 and DXT5 the 8 alpha bytes come first and the colour block follows.
					decodeDXTColorBlock(block + 8, first, stride, columns, rows);
				}
			}
			return image;
		}

		Image LoadUncompressed(BinaryReader& reader, const uint32 width, const uint32 height,
			const uint32 bitCount, const uint32 redMask, const uint32 blueMask)
		{
			if (bitCount != 24 && bitCount != 32)
			{
				return Image();
			}
			// This red mask is ten bits wide, so the pixels are not four 8-bit channels and cannot
			// be copied bytewise.
			if (bitCount == 32 && redMask == 0x3FF00000)
			{
				return Image();
			}
			const size_t count = static_cast<size_t>(width) * height;
			std::vector<uint8> bytes;
			if (!ReadExactly(reader, HeaderSize, count * (bitCount / 8), bytes))
			{
				LogDamaged(u"ddsIO::load()", reader.path());
				return Image();
			}

			Image image(width, height);
			Color* dst = image.data();
			if (bitCount == 24)
			{
				for (size_t i = 0; i < count; ++i)
				{
					dst[i] = Color(bytes[i * 3 + 2], bytes[i * 3 + 1], bytes[i * 3], 255);
				}
				return image;
			}
			std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8*>(dst));
			// A blue mask in the lowest byte means B, G, R, A order in the file; otherwise the
			// copied bytes are kept as R, G, B, A.
			if (blueMask == 0x000000FF)
			{
				image.swapRB();
			}
			return image;
		}

		// mode indexes FourCCs and must be 0 to 3, which save() checks first.
		void WriteHeader(uint8* h, const Image& image, const int32 mode)
		{
			static constexpr uint32 FourCCs[] = { 0, FourCC('D', 'X', 'T', '1'), FourCC('D', 'X', 'T', '3'),
				FourCC('D', 'X', 'T', '5') };
			const bool compressed = mode != 0;
			// The caller's buffer is uninitialised, so it is cleared before any field is stored;
			// fields not set below stay 0.
			std::fill(h, h + HeaderSize, 0);
			h[0] = 'D';
			h[1] = 'D';
			h[2] = 'S';
			h[3] = ' ';
			Store32(h + 4, 124);
			Store32(h + 8, 0x1007);
			Store32(h + 12, image.height());
			Store32(h + 16, image.width());
			Store32(h + 20, compressed ? 0 : image.width() * 4);
			Store32(h + 76, 32);
			Store32(h + 80, compressed ? 0x5 : 0x41);
			Store32(h + 84, FourCCs[mode]);
			if (!compressed)
			{
				Store32(h + 88, 32);
				// Red in the lowest byte matches the memory order of Image, so save() writes the
				// pixels unconverted and load() sees a blue mask of 0x00FF0000 and does not swap.
				Store32(h + 92, 0x000000FF);
				Store32(h + 96, 0x0000FF00);
				Store32(h + 100, 0x00FF0000);
				Store32(h + 104, 0xFF000000);
			}
			Store32(h + 108, 0x1000);
		}
	}

	Image ddsIO::load(BinaryReader& reader)
	{
		std::vector<uint8> header;
		if (!ReadExactly(reader, 0, HeaderSize, header))
		{
			LogDamaged(u"ddsIO::load()", reader.path());
			return Image();
		}
		const uint8* h = header.data();
		if (Load32(h + 112) & 0x200)
		{
			Log(1, u"ddsIO::orx::Image Load : CubeMap は読み込めません。");
			return Image();
		}
		const uint32 height = Load32(h + 12);
		const uint32 width = Load32(h + 16);
		const uint32 fourCC = Load32(h + 84);
		if (IsRefusedFourCC(fourCC) || width == 0 || height == 0)
		{
			return Image();
		}
		// Checked before either loader computes byte counts or allocates an Image from these
		// header values.
		if (!ImageSizeFits(width, height))
		{
			LogDamaged(u"ddsIO::load()", reader.path());
			return Image();
		}
		if (fourCC == FourCC('D', 'X', 'T', '1') || fourCC == FourCC('D', 'X', 'T', '3')
			|| fourCC == FourCC('D', 'X', 'T', '5'))
		{
			return LoadBlocks(reader, width, height, fourCC);
		}
		return LoadUncompressed(reader, width, height, Load32(h + 88), Load32(h + 92), Load32(h + 100));
	}

	bool ddsIO::save(const Image& image, const FilePath& path, const int32 mode)
	{
		if (mode < 0 || mode > 3)
		{
			Log(1, u"ddsIO::save() : 不明な DDS 保存形式です。");
			return false;
		}
		// The block encoders read a full 4 x 4 pixels with no clipping, so a partial block would
		// run past the row or the image.
		if (mode != 0 && (image.width() % 4 != 0 || image.height() % 4 != 0))
		{
			Log(1, u"Image を DDS の BC(DXT) 形式で保存するには、縦横の解像度を 4 の倍数にしてください。");
			return false;
		}

		ImageFileOutput out(path);
		if (!out.isOpened())
		{
			return false;
		}
		uint8 header[HeaderSize];
		WriteHeader(header, image, mode);
		out.write(header, sizeof(header));
		if (mode == 0)
		{
			out.write(image.data(), image.sizeBytes());
			return out.commit();
		}

		const uint32 stride = image.stride();
		const uint8* pixels = reinterpret_cast<const uint8*>(image.data());
		std::vector<uint8> blocks;
		// A DXT1 block spends 8 bytes on 16 pixels, half a byte each; the other modes spend one
		// byte each. An 8 x 8 image needs 32 or 64 bytes.
		blocks.reserve(static_cast<size_t>(image.width()) * image.height() * (mode == 1 ? 1 : 2) / 2);
		const auto append = [&blocks](const DXTBlock& block) { blocks.insert(blocks.end(), block.begin(), block.end()); };
		for (uint32 y = 0; y < image.height(); y += 4)
		{
			for (uint32 x = 0; x < image.width(); x += 4)
			{
				const uint8* first = pixels + static_cast<size_t>(y) * stride + x * 4;
				if (mode == 2)
				{
					append(encodeDXT3AlphaBlock(stride, first));
				}
				else if (mode == 3)
				{
					append(encodeDXT5AlphaBlock(stride, first));
				}
				append(encodeDXTColorBlock(stride, first));
			}
		}
		out.write(blocks.data(), blocks.size());
		return out.commit();
	}
}
