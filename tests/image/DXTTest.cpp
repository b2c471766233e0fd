// DXT1/3/5: decoding through DDS files, the block encoders, the compressed DDS writer and round trips.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include "engine/image/DXT.hpp"
#include "engine/image/ImageFormats.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	// Checks DXT blocks against values worked out by hand, in both directions. For decoding,
	// ColorBlock and AlphaBlock5 make 8-byte halves, DXTFile puts a 128-byte DDS header before
	// them, and Load writes the result to disk and reads it back through Image::load; DXT3 and
	// DXT5 need the alpha half before the colour half. For encoding, Flat gives 4 x 4 pixels that
	// go straight to the block encoders. The last two tests go through ddsIO::save and so cover
	// the header and whole images.
	std::string DXTFile(const uint32 width, const uint32 height, const char* fourCC, const std::string& blocks)
	{
		std::string h(128, '\0');
		h.replace(0, 4, "DDS ");
		Put32(h, 12, height);
		Put32(h, 16, width);
		// fourCC must have exactly four characters, or the header would no longer be 128 bytes and
		// the blocks would start at the wrong place.
		h.replace(84, 4, fourCC);
		return h + blocks;
	}

	// c0, c1 and four index rows.
	std::string ColorBlock(const uint32 c0, const uint32 c1, const std::array<int, 4> rows)
	{
		std::string b(8, '\0');
		Put16(b, 0, c0);
		Put16(b, 2, c1);
		for (int i = 0; i < 4; ++i)
		{
			b[4 + i] = static_cast<char>(rows[i]);
		}
		return b;
	}

	// Indices 0, 1, 2, 3 from left to right in every row.
	constexpr int Ramp = 0 | (1 << 2) | (2 << 4) | (3 << 6);

	// DXT5 alpha block: a0, a1, then the index of every pixel.
	std::string AlphaBlock5(const int a0, const int a1, const std::array<int, 16>& indices)
	{
		uint64 bits = static_cast<uint64>(a0) | (static_cast<uint64>(a1) << 8);
		for (int i = 0; i < 16; ++i)
		{
			// The end points take bits 0 to 15, the sixteen 3-bit indices bits 16 to 63. Index 5
			// sits at bits 31 to 33, across two bytes, so the block is built as one number first.
			// An index above 7 would spill into its neighbour.
			bits |= static_cast<uint64>(indices[i]) << (16 + 3 * i);
		}
		std::string b(8, '\0');
		for (int i = 0; i < 8; ++i)
		{
			b[i] = static_cast<char>(bits >> (8 * i));
		}
		return b;
	}

	Image Load(const TempDir& dir, const std::string& bytes)
	{
		// Each call overwrites the same file, so one directory serves several loads of a test.
		dir.writeBytes("t.dds", bytes);
		return Image::load(dir / "t.dds");
	}

	// A 4 x 4 block of RGBA bytes of one colour.
	std::array<uint8, 64> Flat(const Color c)
	{
		std::array<uint8, 64> block{};
		for (int i = 0; i < 16; ++i)
		{
			block[i * 4 + 0] = c.r;
			block[i * 4 + 1] = c.g;
			block[i * 4 + 2] = c.b;
			block[i * 4 + 3] = c.a;
		}
		return block;
	}
}

TEST(DXT, ColorBlockModes)
{
	TempDir dir;
	// c0 > c1: four colours, the thirds rounded.
	const Image four = Load(dir, DXTFile(4, 4, "DXT1", ColorBlock(0xF800, 0x001F, { Ramp, Ramp, Ramp, Ramp })));
	ASSERT_EQ(four.width(), 4u);
	EXPECT_EQ(four.data()[0], Color(248, 0, 0, 255));
	EXPECT_EQ(four.data()[1], Color(0, 0, 248, 255));
	// (2 * 248 + 0) / 3 = 165.33 gives 165 and (248 + 2 * 0) / 3 = 82.67 gives 83; cutting the
	// fraction off would give 82.
	EXPECT_EQ(four.data()[2], Color(165, 0, 83, 255));
	EXPECT_EQ(four.data()[3], Color(83, 0, 165, 255));
	EXPECT_EQ(four.data()[15], Color(83, 0, 165, 255));

	// c0 <= c1: the mean and opaque black.
	const Image three = Load(dir, DXTFile(4, 4, "DXT1", ColorBlock(0x001F, 0xF800, { Ramp, 0, 0, 0 })));
	ASSERT_EQ(three.width(), 4u);
	EXPECT_EQ(three.data()[2], Color(124, 0, 124, 255));
	EXPECT_EQ(three.data()[3], Color(0, 0, 0, 255));
	// Pixel 4 starts the second row, whose index byte is 0, so it takes c0 and shows that rows
	// have bytes of their own.
	EXPECT_EQ(three.data()[4], Color(0, 0, 248, 255));

	// End points expand without bit replication.
	const Image white = Load(dir, DXTFile(4, 4, "DXT1", ColorBlock(0xFFFF, 0, { 0, 0, 0, 0 })));
	// 31 * 8 = 248 and 63 * 4 = 252; repeating the top bits would give 255.
	EXPECT_EQ(white.data()[0], Color(248, 252, 248, 255));
}

TEST(DXT, SidesBelowFourAndPartialBlocks)
{
	TempDir dir;
	const std::string red = ColorBlock(0xF800, 0xF800, { 0, 0, 0, 0 });
	const std::string blue = ColorBlock(0x001F, 0x001F, { 0, 0, 0, 0 });
	struct Case { uint32 w, h; std::string blocks; };
	// Sides are rounded up to whole blocks: 1 x 1 still stores 8 bytes, 5 x 1 two blocks side by
	// side, 3 x 6 two blocks one above the other.
	const Case cases[] = {
		{ 1, 1, red }, { 2, 3, red }, { 5, 1, red + blue }, { 5, 5, red + blue + blue + red }, { 3, 6, red + blue },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
		const Image image = Load(dir, DXTFile(c.w, c.h, "DXT1", c.blocks));
		ASSERT_EQ(image.width(), c.w);
		ASSERT_EQ(image.height(), c.h);
		const uint32 blocksX = (c.w + 3) / 4;
		for (uint32 y = 0; y < c.h; ++y)
		{
			for (uint32 x = 0; x < c.w; ++x)
			{
				// Blocks are stored row by row. In the 5 x 5 image pixel (4, 4) lies in block 1 *
				// 2 + 1 = 3, at byte 24, which is red.
				const bool isRed = c.blocks.substr(((y / 4) * blocksX + x / 4) * 8, 8) == red;
				EXPECT_EQ(image.data()[y * c.w + x], isRed ? Color(248, 0, 0) : Color(0, 0, 248)) << x << "," << y;
			}
		}
	}
}

TEST(DXT, AlphaBlocks)
{
	TempDir dir;
	const std::string color = ColorBlock(0xFFFF, 0xFFFF, { 0, 0, 0, 0 });

	std::string explicitAlpha(8, '\0');
	// The leftmost pixel has the lowest nibble, and a nibble n becomes n * 17: 1 gives 17, 8 gives
	// 136, 15 gives 255.
	Put16(explicitAlpha, 0, 0 | (1 << 4) | (15 << 8) | (8 << 12));
	const Image dxt3 = Load(dir, DXTFile(4, 4, "DXT3", explicitAlpha + color));
	ASSERT_EQ(dxt3.width(), 4u);
	EXPECT_EQ(dxt3.data()[0].a, 0);
	EXPECT_EQ(dxt3.data()[1].a, 17);
	EXPECT_EQ(dxt3.data()[2].a, 255);
	EXPECT_EQ(dxt3.data()[3].a, 136);
	EXPECT_EQ(dxt3.data()[4].a, 0);

	const Image eight = Load(dir, DXTFile(4, 4, "DXT5",
		AlphaBlock5(255, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 7 }) + color));
	ASSERT_EQ(eight.width(), 4u);
	// a0 > a1 gives eight levels. Index i from 2 on is (8 - i) * 255 / 7 with the fraction
	// dropped: 218.57 gives 218, 72.86 gives 72.
	const int expected8[] = { 255, 0, 218, 182, 145, 109, 72, 36 };
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_EQ(eight.data()[i].a, expected8[i]) << i;
	}
	EXPECT_EQ(eight.data()[15].a, 36);

	const Image six = Load(dir, DXTFile(4, 4, "DXT5",
		AlphaBlock5(0, 255, { 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0 }) + color));
	// a0 <= a1 gives six levels in steps of 255 / 5 = 51, while indices 6 and 7 stand for 0 and
	// 255.
	const int expected6[] = { 0, 255, 51, 102, 153, 204, 0, 255 };
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_EQ(six.data()[i].a, expected6[i]) << i;
	}
	EXPECT_EQ(six.data()[0].r, 248);
}

TEST(DXT, EncodersOfSimpleBlocks)
{
	// One flat colour: equal end points, bit 0x20 set on e0 and cleared on e1, all indices 0.
	struct FlatCase { Color c; uint16 e0, e1; };
	// (100, 150, 200) packs as 12, 37 and 25, which is 0x64B9. Bit 0x20 is the lowest of green, so
	// e0 stays above e1 and the block keeps the four-colour mode.
	const FlatCase flats[] = {
		{ Color(100, 150, 200), 0x64B9, 0x6499 }, { Color(0, 0, 0), 0x0020, 0x0000 }, { Color(255, 255, 255), 0xFFFF, 0xFFDF },
	};
	for (const FlatCase& f : flats)
	{
		const auto pixels = Flat(f.c);
		const DXTBlock block = encodeDXTColorBlock(16, pixels.data());
		EXPECT_EQ(block[0] | (block[1] << 8), f.e0);
		EXPECT_EQ(block[2] | (block[3] << 8), f.e1);
		EXPECT_EQ(block[4] | block[5] | block[6] | block[7], 0);
	}

	// Two colours on a line: red pixels take e0, blue e1; red and blue tie for the range, red wins.
	auto twoColors = Flat(Color(255, 0, 0));
	for (int i = 8; i < 16; ++i)
	{
		twoColors[i * 4 + 0] = 0;
		twoColors[i * 4 + 2] = 255;
	}
	const DXTBlock two = encodeDXTColorBlock(16, twoColors.data());
	EXPECT_EQ(two[0] | (two[1] << 8), 0xF800);
	EXPECT_EQ(two[2] | (two[3] << 8), 0x001F);
	EXPECT_EQ(two[4], 0);
	EXPECT_EQ(two[5], 0);
	// Index 1 for four pixels is 01010101 in bits, 0x55.
	EXPECT_EQ(two[6], 0x55);
	EXPECT_EQ(two[7], 0x55);

	// End points that pack in the wrong order are exchanged and the indices flipped.
	auto ordered = Flat(Color(0, 0, 255));
	for (int i = 8; i < 16; ++i)
	{
		ordered[i * 4 + 1] = 255;	// green, the widest range with blue constant: e0 = (0, 255, 255), e1 = (0, 0, 255)
	}
	const DXTBlock swapped = encodeDXTColorBlock(16, ordered.data());
	// Only the order is checked, not the colours; equal end points would fail as well.
	EXPECT_GT(swapped[0] | (swapped[1] << 8), swapped[2] | (swapped[3] << 8));

	// DXT5 of constant alpha 255: a0 255, a1 254, every index 0.
	const auto opaque = Flat(Color(1, 2, 3, 255));
	// a0 has to be above a1 for the eight-level mode, so equal alphas are spread by one. At 255
	// there is no room above, so the minimum goes down instead.
	const DXTBlock alpha5 = encodeDXT5AlphaBlock(16, opaque.data());
	EXPECT_EQ(alpha5[0], 255);
	EXPECT_EQ(alpha5[1], 254);
	EXPECT_TRUE(std::all_of(alpha5.begin() + 2, alpha5.end(), [](uint8 v) { return v == 0; }));
	// Constant alpha 7: the maximum is raised to 8.
	const DXTBlock low5 = encodeDXT5AlphaBlock(16, Flat(Color(1, 2, 3, 7)).data());
	EXPECT_EQ(low5[0], 8);
	EXPECT_EQ(low5[1], 7);

	// DXT3: 8 / 17 + 0.5 < 1 stores 0, 9 stores 1, 255 stores 15; the left pixel in the low nibble.
	auto alphas = Flat(Color(0, 0, 0, 8));
	alphas[1 * 4 + 3] = 9;
	alphas[2 * 4 + 3] = 255;
	const DXTBlock alpha3 = encodeDXT3AlphaBlock(16, alphas.data());
	// Pixel 0 gives 0 in the low nibble and pixel 1 gives 1 in the high one; in the next byte
	// pixel 2 gives 15 and pixel 3 gives 0.
	EXPECT_EQ(alpha3[0], 0x10);
	EXPECT_EQ(alpha3[1], 0x0F);
	EXPECT_EQ(alpha3[2], 0x00);
}

TEST(DXT, CompressedDDSWriter)
{
	LogCapture log;
	TempDir dir;
	EXPECT_FALSE(ddsIO::save(Pattern(6, 4), dir / "six.dds", 1));
	EXPECT_TRUE(log.contains("Image を DDS の BC(DXT) 形式で保存するには、縦横の解像度を 4 の倍数にしてください。")) << log.text();
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("six.dds")));
	EXPECT_FALSE(ddsIO::save(Pattern(8, 4), dir / "bad.dds", 4));
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("bad.dds")));

	struct Case { int32 mode; const char* fourCC; size_t size; };
	// 8 x 4 pixels are two blocks, of 8 bytes each in DXT1 and 16 bytes each in DXT3 and DXT5,
	// after the 128-byte header.
	const Case cases[] = { { 1, "DXT1", 128 + 16 }, { 2, "DXT3", 128 + 32 }, { 3, "DXT5", 128 + 32 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.fourCC);
		ASSERT_TRUE(ddsIO::save(Pattern(8, 4), dir / "out.dds", c.mode));
		const std::string bytes = dir.readBytes("out.dds");
		ASSERT_EQ(bytes.size(), c.size);
		EXPECT_EQ(bytes.substr(84, 4), c.fourCC);
		EXPECT_EQ(static_cast<uint8>(bytes[80]), 5);
		EXPECT_EQ(bytes.substr(88, 20), std::string(20, '\0'));	// bit count and masks
		EXPECT_EQ(bytes.substr(20, 4), std::string(4, '\0'));	// pitch
	}
}

TEST(DXT, RoundTripWithinTolerance)
{
	TempDir dir;
	// Smooth gradients with a little noise, as textures are.
	Image image(32, 16);
	for (uint32 y = 0; y < 16; ++y)
	{
		for (uint32 x = 0; x < 32; ++x)
		{
			// At the far corner (31, 15) the channels are 248, 241, 101 and 244, so no cast wraps
			// and the gradients have no jump.
			image.data()[y * 32 + x] = Color(static_cast<uint8>(x * 8), static_cast<uint8>(y * 16 + (x & 1)),
				static_cast<uint8>(255 - x * 4 - y * 2), static_cast<uint8>(x * 4 + y * 8));
		}
	}
	struct Case { int32 mode; int colorTolerance; int alphaTolerance; };
	// DXT1 comes back opaque, so 255 switches its alpha check off. DXT3 levels are 17 apart, at
	// most 8 from the source. In a block alpha spans 3 * 4 + 3 * 8 = 36, so DXT5 levels lie about
	// 5 apart.
	const Case cases[] = { { 1, 20, 255 }, { 2, 20, 8 }, { 3, 20, 4 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.mode);
		ASSERT_TRUE(ddsIO::save(image, dir / "rt.dds", c.mode));
		const Image loaded = Image::load(dir / "rt.dds");
		ASSERT_EQ(loaded.width(), 32u);
		ASSERT_EQ(loaded.height(), 16u);
		int colorError = 0, alphaError = 0;
		for (uint32 i = 0; i < 32 * 16; ++i)
		{
			const Color a = image.data()[i], b = loaded.data()[i];
			colorError = std::max({ colorError, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
			alphaError = std::max(alphaError, std::abs(a.a - b.a));
		}
		EXPECT_LE(colorError, c.colorTolerance);
		EXPECT_LE(alphaError, c.alphaTolerance);
		if (c.mode == 1)
		{
			// The source alpha of this pixel is 0, so 255 shows that mode 1 drops alpha.
			EXPECT_EQ(loaded.data()[0].a, 255);
		}
	}
}
