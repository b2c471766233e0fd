// Format detection, the load/save dispatch and the engine's own BMP, TGA, PPM and DDS codecs.
#include <filesystem>
#include <gtest/gtest.h>
#include "engine/base/BinaryReader.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/image/ImageFormats.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	// Fills up to the 16 bytes that detection needs, and never shortens: "BM" becomes 2 + 14
	// bytes, while a string already longer than size is returned as it is.
	std::string Padded(std::string bytes, const size_t size = 16)
	{
		bytes.resize(std::max(bytes.size(), size), '\x01');
		return bytes;
	}
}

TEST(ImageFormats, DetectionByFirstBytesAndPath)
{
	TempDir dir;
	// The file name is part of the input, since TGA and PPM are recognised with the help of the
	// extension.
	struct Case { const char* name; std::string file; std::string bytes; ImageFormat expected; };
	// Most rows use a neutral .bin name so that only the bytes can decide. The RIFF rows pass an
	// explicit length of 16 because their strings contain zero bytes, which would otherwise end
	// them early. The 15-byte rows fall one short of the minimum, so neither a full PNG signature
	// nor a .tga name helps them.
	const Case cases[] = {
		{ "dds", "a.bin", Padded("DDS "), ImageFormat::DDS },
		{ "png", "a.bin", Padded(Bytes({ 0x89, 'P', 'N', 'G', 13, 10, 26, 10 })), ImageFormat::PNG },
		{ "png of 15 bytes", "a.png", Padded(Bytes({ 0x89, 'P', 'N', 'G', 13, 10, 26, 10 }), 15), ImageFormat::Unknown },
		{ "jpeg ffd8", "a.bin", Padded(Bytes({ 0xFF, 0xD8 })), ImageFormat::JPEG },
		{ "jpeg ffc0", "a.bin", Padded(Bytes({ 0xFF, 0xC0 })), ImageFormat::JPEG },
		{ "not jpeg ffff", "a.bin", Padded(Bytes({ 0xFF, 0xFF })), ImageFormat::Unknown },
		{ "jp2", "a.bin", Padded(Bytes({ 0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A })), ImageFormat::JPEG2000 },
		{ "bmp", "a.bin", Padded("BM"), ImageFormat::BMP },
		{ "webp lossy", "a.bin", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), ImageFormat::WebP },
		{ "webp lossless", "a.bin", std::string("RIFF\x10\0\0\0WEBPVP8L", 16), ImageFormat::WebP },
		{ "webp extended", "a.bin", std::string("RIFF\x10\0\0\0WEBPVP8X", 16), ImageFormat::WebP },
		{ "riff not webp", "a.bin", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), ImageFormat::Unknown },
		{ "gif", "a.bin", Padded("GIF89a"), ImageFormat::GIF },
		{ "tiff le", "a.bin", Padded(Bytes({ 0x49, 0x49, 0x2A, 0 })), ImageFormat::TIFF },
		{ "tiff be", "a.bin", Padded(Bytes({ 0x4D, 0x4D, 0, 0x2A })), ImageFormat::TIFF },
		{ "tga by extension", "x.TGA", Padded(""), ImageFormat::TGA },
		{ "short tga", "x.tga", Padded("", 15), ImageFormat::Unknown },
		{ "magic wins over .tga", "x.tga", Padded("BM"), ImageFormat::BMP },
		{ "ppm P3", "x.Ppm", Padded("P3\n"), ImageFormat::PPM },
		{ "ppm P6", "x.ppm", Padded("P6\n"), ImageFormat::Unknown },
		{ "P3 elsewhere", "x.txt", Padded("P3\n"), ImageFormat::Unknown },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		dir.writeBytes(c.file, c.bytes);
		BinaryReader reader(dir / c.file);
		ASSERT_TRUE(reader.isOpened());
		EXPECT_EQ(detectImageFormat(reader), c.expected);
		// Detection must put the read position back, so that a decoder can start at the first
		// byte.
		EXPECT_EQ(reader.getPos(), 0);
	}
}

// Works on the path alone, in any letter case, and needs no file on disk.
TEST(ImageFormats, FormatFromExtension)
{
	struct Case { const char16_t* path; ImageFormat expected; };
	const Case cases[] = {
		{ u"a.dds", ImageFormat::DDS }, { u"a.PNG", ImageFormat::PNG }, { u"a.jpg", ImageFormat::JPEG },
		{ u"a.JPEG", ImageFormat::JPEG }, { u"a.jp2", ImageFormat::JPEG2000 }, { u"a.bmp", ImageFormat::BMP },
		{ u"a.webp", ImageFormat::WebP }, { u"a.gif", ImageFormat::GIF }, { u"a.tif", ImageFormat::TIFF },
		{ u"a.tiff", ImageFormat::TIFF }, { u"a.tga", ImageFormat::TGA }, { u"a.ppm", ImageFormat::PPM },
		{ u"a.xyz", ImageFormat::Unknown }, { u"noextension", ImageFormat::Unknown },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(imageFormatFromExtension(c.path), c.expected);
	}
}

TEST(ImageFormats, LoadFailuresLogAndGiveEmpty)
{
	LogCapture log;
	TempDir dir;
	// 32 bytes are more than detection asks for, so this file is refused for its content and not
	// its length.
	dir.writeBytes("junk.bin", std::string(32, 'z'));
	// The path constructor and the static load must report through the same message prefix.
	EXPECT_FALSE(Image(dir / "missing.png"));
	EXPECT_FALSE(Image::load(dir / "junk.bin"));
	EXPECT_TRUE(log.contains("Image::load() : ファイル\"" + dir.nativeChild("missing.png") + "\" を開けませんでした。")) << log.text();
	EXPECT_TRUE(log.contains("Image::load() : ファイル\"" + dir.nativeChild("junk.bin") + "\" 不明な画像フォーマットです。")) << log.text();
}

TEST(ImageFormats, LosslessRoundTrips)
{
	TempDir dir;
	// size1x1 is the exact file size of a one-pixel image, or 0 to skip that check.
	struct Case { const char* file; bool keepsAlpha; size_t size1x1; };
	// The sizes are header plus one pixel: BMP 54 + 3 + 1 byte of padding = 58, TGA 18 + 4 = 22,
	// DDS 128 + 4 = 132. Formats without alpha are compared with an opaque copy of the source.
	const Case cases[] = {
		{ "a.bmp", false, 58 }, { "a.tga", true, 22 }, { "a.ppm", false, 0 }, { "a.dds", true, 132 }, { "a.xyz", false, 58 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		// As 24-bit BMP rows these widths take 3, 6, 9, 15 and 24 bytes, which need 1, 2, 3, 1 and
		// 0 bytes of padding, so each padding length occurs.
		for (const uint32 w : { 1u, 2u, 3u, 5u, 8u })
		{
			SCOPED_TRACE(w);
			const Image image = Pattern(w, 3);
			ASSERT_TRUE(image.save(dir / c.file));
			const Image loaded = Image::load(dir / c.file);
			const Image expected = c.keepsAlpha ? image : Opaque(image);
			// -1 means that no pixel differs.
			EXPECT_EQ(FirstDifference(loaded, expected), -1);
		}
		if (c.size1x1)
		{
			ASSERT_TRUE(Image(1, 1, Color(1, 2, 3)).save(dir / c.file));
			EXPECT_EQ(dir.readBytes(c.file).size(), c.size1x1);
		}
	}
	// An unknown extension writes BMP bytes under the given name.
	EXPECT_EQ(dir.readBytes("a.xyz").substr(0, 2), "BM");
}

TEST(ImageFormats, SaveDispatchesByExtensionAndMakesFolders)
{
	TempDir dir;
	const Image image = Pattern(4, 4, true);
	struct Case { const char* file; std::string magic; };
	// Upper and mixed case extensions must pick the same writer as lower case ones, and folders
	// missing from the path are created by the save. The TGA bytes are no real signature: an empty
	// id, no colour map, and type 2 for uncompressed true colour.
	const Case cases[] = {
		{ "new/sub/a.BMP", "BM" }, { "x.JPG", Bytes({ 0xFF, 0xD8 }) }, { "x.Png", Bytes({ 0x89, 'P', 'N', 'G' }) },
		{ "x.DDS", "DDS " }, { "deep/er/x.tga", Bytes({ 0, 0, 2 }) }, { "x.ppm", "P3\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		ASSERT_TRUE(image.save(dir / c.file));
		// Only the leading bytes are compared, as many as the case gives.
		EXPECT_EQ(dir.readBytes(c.file).substr(0, c.magic.size()), c.magic);
		EXPECT_TRUE(Image::load(dir / c.file));
	}
}

namespace
{
	// A BMP with a 40-byte info header; pixel bytes (and palette) are appended by the caller.
	std::string BMPHeader(const int32 width, const int32 height, const uint32 bits, const uint32 dataOffset,
		const uint32 colorsUsed = 0, const uint32 compression = 0, const uint32 infoSize = 40)
	{
		// 14 bytes of file header and 40 of info header. Fields not set below stay zero, among
		// them the file size and the image size, so a test that compares whole files has to add
		// them.
		std::string h(54, '\0');
		h[0] = 'B';
		h[1] = 'M';
		Put32(h, 10, dataOffset);
		// Only the field changes with infoSize; the string stays 54 bytes long, and a caller that
		// claims a larger header appends the rest itself.
		Put32(h, 14, infoSize);
		Put32(h, 18, static_cast<uint32>(width));
		// A negative height marks rows stored top first; the cast keeps its two's complement bits,
		// so -2 is written as 0xFFFFFFFE.
		Put32(h, 22, static_cast<uint32>(height));
		Put16(h, 26, 1);
		Put16(h, 28, bits);
		Put32(h, 30, compression);
		Put32(h, 46, colorsUsed);
		return h;
	}

	// An 18-byte header followed by the id text. The pixels come after the id, so a reader has to
	// skip as many bytes as the first header byte says.
	std::string TGAHeader(const uint32 width, const uint32 height, const uint32 depth, const uint32 descriptor,
		const uint32 type = 2, const std::string& id = "")
	{
		std::string h(18, '\0');
		h[0] = static_cast<char>(id.size());
		h[2] = static_cast<char>(type);
		Put16(h, 12, width);
		Put16(h, 14, height);
		h[16] = static_cast<char>(depth);
		// Bit 0x20 marks rows stored top first; without it the bottom row comes first. The low
		// four bits count alpha bits, so 0x28 means top first with 8 bits of alpha.
		h[17] = static_cast<char>(descriptor);
		return h + id;
	}

	// Four magic bytes and a 124-byte header. The pixel format flags at offset 80 are left zero,
	// so the fixtures built here load or fail by their fourCC, bit count and masks alone.
	std::string DDSHeader(const uint32 width, const uint32 height, const std::string& fourCC, const uint32 bits = 0,
		const uint32 redMask = 0, const uint32 blueMask = 0, const uint32 caps2 = 0)
	{
		std::string h(128, '\0');
		h.replace(0, 4, "DDS ");
		Put32(h, 4, 124);
		// Height comes before width in this header, the reverse of the parameter order.
		Put32(h, 12, height);
		Put32(h, 16, width);
		Put32(h, 76, 32);
		// An empty fourCC leaves the four bytes zero, which stands for uncompressed pixels.
		for (size_t i = 0; i < fourCC.size() && i < 4; ++i)
		{
			h[84 + i] = fourCC[i];
		}
		Put32(h, 88, bits);
		Put32(h, 92, redMask);
		Put32(h, 100, blueMask);
		Put32(h, 112, caps2);
		return h;
	}

	// The fourCC field may hold a plain number instead of letters. For 36 the string is one byte
	// of 36 followed by three zero bytes.
	std::string DDSFourCCNumber(const uint32 number)
	{
		std::string s(4, '\0');
		Put32(s, 0, number);
		return s;
	}

	// The default value, written as {} in the case table, describes the empty image that a refused
	// file gives.
	struct Expected
	{
		uint32 w = 0, h = 0;
		std::vector<Color> pixels;
	};

	// A failed ASSERT leaves only this helper, so with a wrong size no pixel is read, and the
	// caller's loop goes on to its next case. The pixel list must not be longer than width times
	// height.
	void ExpectImage(const Image& image, const Expected& e)
	{
		ASSERT_EQ(image.width(), e.w);
		ASSERT_EQ(image.height(), e.h);
		for (size_t i = 0; i < e.pixels.size(); ++i)
		{
			EXPECT_EQ(image.data()[i], e.pixels[i]) << "pixel " << i;
		}
	}

	const Color R(255, 0, 0), G(0, 255, 0), B(0, 0, 255), W(255, 255, 255), K(0, 0, 0);
}

TEST(ImageFormats, ReadersOfSmallFixtures)
{
	TempDir dir;
	struct Case { const char* name; const char* file; std::string bytes; Expected expected; };
	const std::string bgrRow = Bytes({ 0, 0, 255, 0, 255, 0, 0, 0 });	// red, green, 2 bytes of padding
	const std::string bgrRow2 = Bytes({ 255, 0, 0, 255, 255, 255, 0, 0 });	// blue, white, padding
	// 256 entries of four bytes, blue first, so with a full palette the pixels start at 54 + 1024
	// = 1078.
	std::string palette(1024, '\0');
	palette.replace(0, 8, Bytes({ 0, 0, 255, 0, 255, 0, 0, 0 }));	// 0 red, 1 blue
	// Two palette entries put the pixels at 54 + 2 * 4 = 62, and index 7, beyond them, reads as
	// black. PPM values are scaled to 255: with a maximum of 15, 7 becomes 7 * 255 / 15 = 119, and
	// 99 is held to the maximum and gives 255. The v5 header fixture appends 84 header bytes and 4
	// pixel bytes, so its data really starts at 138 and only the header size is left to refuse.
	const Case cases[] = {
		{ "bmp 24 bottom-up", "a.bmp", BMPHeader(2, 2, 24, 54) + bgrRow + bgrRow2, { 2, 2, { B, W, R, G } } },
		{ "bmp 24 top-down", "a.bmp", BMPHeader(2, -2, 24, 54) + bgrRow + bgrRow2, { 2, 2, { R, G, B, W } } },
		{ "bmp 32 ignores the fourth byte", "a.bmp", BMPHeader(1, 1, 32, 54) + Bytes({ 1, 2, 3, 4 }), { 1, 1, { Color(3, 2, 1) } } },
		{ "bmp 8 full palette", "a.bmp", BMPHeader(2, 1, 8, 1078) + palette + Bytes({ 1, 0, 0, 0 }), { 2, 1, { B, R } } },
		{ "bmp 8 full palette, offset 0", "a.bmp", BMPHeader(2, 1, 8, 0) + palette + Bytes({ 1, 0, 0, 0 }), { 2, 1, { B, R } } },
		{ "bmp 8 two colours", "a.bmp", BMPHeader(3, 1, 8, 62, 2) + palette.substr(0, 8) + Bytes({ 1, 0, 7, 0 }), { 3, 1, { B, R, K } } },
		{ "bmp pixels after a gap", "a.bmp", BMPHeader(1, 1, 24, 64) + std::string(10, 'x') + Bytes({ 0, 255, 0, 0 }), { 1, 1, { G } } },
		{ "bmp width 8193", "a.bmp", BMPHeader(8193, 1, 24, 54) + std::string(8193 * 3 + 1, '\0'), {} },
		{ "bmp 4-bit", "a.bmp", BMPHeader(1, 1, 4, 54) + std::string(4, '\0'), {} },
		{ "bmp rle", "a.bmp", BMPHeader(1, 1, 24, 54, 0, 1) + std::string(4, '\0'), {} },
		{ "bmp v5 header", "a.bmp", BMPHeader(1, 1, 24, 138, 0, 0, 124) + std::string(88, '\0'), {} },
		{ "tga 24 bottom-up", "a.tga", TGAHeader(2, 2, 24, 0) + Bytes({ 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255 }), { 2, 2, { B, W, R, G } } },
		{ "tga 32 top-down with id", "a.tga", TGAHeader(2, 1, 32, 0x28, 2, "hello") + Bytes({ 0, 0, 255, 10, 255, 0, 0, 20 }), { 2, 1, { Color(255, 0, 0, 10), Color(0, 0, 255, 20) } } },
		{ "tga 16-bit", "a.tga", TGAHeader(1, 1, 16, 0) + Bytes({ 0, 0 }), {} },
		{ "tga run-length", "a.tga", TGAHeader(1, 1, 24, 0, 10) + Bytes({ 0x80, 1, 2, 3 }), {} },
		{ "tga colour-mapped", "a.tga", TGAHeader(1, 1, 24, 0, 1) + Bytes({ 1, 2, 3 }), {} },
		{ "ppm lines", "a.ppm", "P3\n# made by hand\n2 1\n# max\n255\n255 0 0\n0 0 255\n", { 2, 1, { R, B } } },
		{ "ppm header on one line", "a.ppm", "P3 2 1 255 255 0 0 0 0 255", { 2, 1, { R, B } } },
		{ "ppm maximum 15", "a.ppm", "P3\n2 1\n15\n15 7 0  1 2 3\n", { 2, 1, { Color(255, 119, 0), Color(17, 34, 51) } } },
		{ "ppm value above maximum", "a.ppm", "P3\n1 1\n15\n99 15 0\n", { 1, 1, { Color(255, 255, 0) } } },
		{ "ppm maximum 65535", "a.ppm", "P3\n1 1\n65535\n1 2 3\n", {} },
		{ "ppm maximum 0", "a.ppm", "P3\n1 1\n0\n0 0 0\n", {} },
		{ "ppm width 0", "a.ppm", "P3\n0 1\n255\n1 2 3 4 5 6\n", {} },
		{ "ppm width 8193", "a.ppm", "P3\n8193 1\n255\n1 2 3 4 5 6\n", {} },
		{ "dds 32 rgba", "a.dds", DDSHeader(1, 1, "", 32, 0xFF, 0xFF0000) + Bytes({ 1, 2, 3, 4 }), { 1, 1, { Color(1, 2, 3, 4) } } },
		{ "dds 32 bgra", "a.dds", DDSHeader(1, 1, "", 32, 0xFF0000, 0xFF) + Bytes({ 1, 2, 3, 4 }), { 1, 1, { Color(3, 2, 1, 4) } } },
		{ "dds 32 ten-bit", "a.dds", DDSHeader(1, 1, "", 32, 0x3FF00000, 0x3FF) + Bytes({ 1, 2, 3, 4 }), {} },
		{ "dds 24", "a.dds", DDSHeader(2, 1, "", 24) + Bytes({ 1, 2, 3, 4, 5, 6 }), { 2, 1, { Color(3, 2, 1), Color(6, 5, 4) } } },
		{ "dds 16", "a.dds", DDSHeader(1, 1, "", 16) + Bytes({ 1, 2 }), {} },
		{ "dds fourCC 36", "a.dds", DDSHeader(1, 1, DDSFourCCNumber(36), 32) + std::string(8, '\0'), {} },
		{ "dds fourCC 113", "a.dds", DDSHeader(1, 1, DDSFourCCNumber(113), 32) + std::string(8, '\0'), {} },
		{ "dds ATI2", "a.dds", DDSHeader(4, 4, "ATI2") + std::string(16, '\0'), {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		dir.writeBytes(c.file, c.bytes);
		// Refused cases go through the same check: an empty image has width and height 0.
		ExpectImage(Image::load(dir / c.file), c.expected);
	}
}

// Refusals say nothing at the default output level; the reason is one debug line naming the file.
TEST(ImageFormats, DamagedFilesGiveEmptySilently)
{
	LogCapture log;
	TempDir dir;
	struct Case { const char* name; const char* file; std::string bytes; };
	// Several cases stop just one byte short. Two 24-bit BMP rows of width 2 take 2 * 8 = 16 bytes
	// and get 15; an 8 x 8 DXT1 image has four blocks of 8 bytes, 32, and gets 31; one DXT5 block
	// takes 16 and gets 15. The huge claims pair a large size with a few bytes of data, and must
	// be refused like the others.
	const Case cases[] = {
		{ "tga run-length, a valid file refused", "a.tga", TGAHeader(1, 1, 24, 0, 10) + Bytes({ 0x80, 1, 2, 3 }) },
		{ "bmp header cut", "a.bmp", BMPHeader(2, 2, 24, 54).substr(0, 30) },
		{ "bmp rows cut", "a.bmp", BMPHeader(2, 2, 24, 54) + std::string(15, '\0') },
		{ "bmp palette cut", "a.bmp", BMPHeader(2, 1, 8, 1078) + std::string(100, '\0') },
		{ "bmp data offset past the end", "a.bmp", BMPHeader(1, 1, 24, 0x7FFFFFF0) + std::string(4, '\0') },
		{ "bmp palette of 300 colours", "a.bmp", BMPHeader(1, 1, 8, 0, 300) + std::string(1300, '\0') },
		{ "bmp huge claim", "a.bmp", BMPHeader(8192, -8192, 32, 54) + std::string(64, '\0') },
		{ "tga header cut", "a.tga", TGAHeader(2, 2, 24, 0).substr(0, 17) },
		{ "tga pixels cut", "a.tga", TGAHeader(2, 2, 32, 0) + std::string(15, '\0') },
		{ "tga id past the end", "a.tga", TGAHeader(1, 1, 24, 0) + Bytes({ 1 }) },
		{ "tga over the pixel budget", "a.tga", TGAHeader(65535, 65535, 24, 0) + std::string(27000, '\0') },
		{ "ppm values cut", "a.ppm", "P3\n2 2\n255\n1 2 3 4 5 6 7 8 9\n" },
		{ "ppm letters among values", "a.ppm", "P3\n1 1\n255\n1 x 3 4 5 6\n" },
		{ "ppm no size", "a.ppm", "P3\n# nothing but comments\n#\n" },
		{ "ppm huge claim", "a.ppm", "P3\n8192 8192\n255\n1 2 3\n" },
		{ "dds header cut", "a.dds", DDSHeader(4, 4, "DXT1").substr(0, 100) },
		{ "dds dxt1 blocks cut", "a.dds", DDSHeader(8, 8, "DXT1") + std::string(31, '\0') },
		{ "dds dxt5 blocks cut", "a.dds", DDSHeader(4, 4, "DXT5") + std::string(15, '\0') },
		{ "dds huge dxt claim", "a.dds", DDSHeader(8192, 8192, "DXT1") + std::string(8, '\0') },
		{ "dds over the pixel budget", "a.dds", DDSHeader(16385, 16384, "", 32) + std::string(8193 * 4, '\0') },
		{ "dds 32-bit pixels cut", "a.dds", DDSHeader(2, 2, "", 32, 0xFF, 0xFF0000) + std::string(15, '\0') },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		dir.writeBytes(c.file, c.bytes);
		// The count is taken anew for each case, because the log keeps growing through the loop.
		const size_t before = log.count();
		EXPECT_FALSE(Image::load(dir / c.file));
		EXPECT_EQ(log.count(), before) << log.text();
		// The same file is loaded a second time with debug output on, and exactly one more line
		// may appear.
		OrvexEngine::GetLogger()->setOutputLevel(2);
		EXPECT_FALSE(Image::load(dir / c.file));
		// Back to the default before the next case, whose first load must be silent again.
		OrvexEngine::GetLogger()->setOutputLevel(1);
		EXPECT_EQ(log.count(), before + 1) << log.text();
		// Searching backwards from position 0 can match only at the start, so this tests the
		// prefix.
		EXPECT_EQ(log.last().rfind("[debug]", 0), 0u) << log.last();
		EXPECT_NE(log.last().find("ファイル\"" + dir.nativeChild(c.file) + "\""), std::string::npos) << log.last();
	}
}

// Only BMP and PPM hold their sides to 8192; TGA and DDS files of longer sides load whole.
TEST(ImageFormats, LongSidesLoadWhereTheFormatAllowsThem)
{
	TempDir dir;
	std::string tga = TGAHeader(9000, 2, 24, 0) + std::string(9000 * 2 * 3, '\0');
	// Rows are stored bottom first: the top row's last pixel is blue, the bottom row's red.
	tga.replace(tga.size() - 3, 3, Bytes({ 255, 0, 0 }));
	// The first stored row ends at 18 + 27000, so its last pixel begins at byte 27015. The reader
	// turns the rows over, which makes this the last pixel of the loaded image, index 17999.
	tga.replace(18 + 9000 * 3 - 3, 3, Bytes({ 0, 0, 255 }));
	dir.writeBytes("wide.tga", tga);
	const Image wide = Image::load(dir / "wide.tga");
	ASSERT_EQ(wide.width(), 9000u);
	ASSERT_EQ(wide.height(), 2u);
	EXPECT_EQ(wide.data()[8999], Color(0, 0, 255));
	EXPECT_EQ(wide.data()[2 * 9000 - 1], Color(255, 0, 0));

	// Only the last of the 10000 pixels is set, so finding it at index 9999 shows that the whole
	// column was read.
	dir.writeBytes("tall.dds", DDSHeader(1, 10000, "", 32, 0xFF, 0xFF0000) + std::string(9999 * 4, '\0') + Bytes({ 1, 2, 3, 4 }));
	const Image tall = Image::load(dir / "tall.dds");
	ASSERT_EQ(tall.height(), 10000u);
	EXPECT_EQ(tall.data()[9999], Color(1, 2, 3, 4));
}

TEST(ImageFormats, CubeMapDDSIsRefusedWithItsMessage)
{
	LogCapture log;
	TempDir dir;
	// 0x200 is the cube map flag and the higher bits name its faces. The 24 bytes are enough for
	// six faces of one 4-byte pixel, so the refusal comes from the flag and not from short data.
	dir.writeBytes("cube.dds", DDSHeader(1, 1, "", 32, 0xFF, 0xFF0000, 0x200 | 0xFE00) + std::string(24, '\0'));
	EXPECT_FALSE(Image::load(dir / "cube.dds"));
	// Unlike the refusals of damaged files, this one is logged without raising the output level.
	EXPECT_TRUE(log.contains("ddsIO::orx::Image Load : CubeMap は読み込めません。")) << log.text();
}

TEST(ImageFormats, WritersLeaveAnExistingFileWhenTheyFail)
{
	LogCapture log;
	TempDir dir;
	for (const char* name : { "keep.bmp", "keep.tga", "keep.ppm", "keep.dds" })
	{
		SCOPED_TRACE(name);
		dir.writeBytes(name, "precious");
		// A directory where the part file would go makes the write fail.
		std::filesystem::create_directory(dir.nativeChild(std::string(name) + ".part"));
		EXPECT_FALSE(Pattern(3, 3).save(dir / name));
		EXPECT_EQ(dir.readBytes(name), "precious");
		// With the obstacle gone the same save must succeed, which shows that the part file's name
		// was the only cause of the failure.
		std::filesystem::remove(dir.nativeChild(std::string(name) + ".part"));
		EXPECT_TRUE(Pattern(3, 3).save(dir / name));
		EXPECT_NE(dir.readBytes(name), "precious");
		// After a successful save nothing may be left under the temporary name.
		EXPECT_FALSE(std::filesystem::exists(dir.nativeChild(std::string(name) + ".part")));
	}
}

// Every writer goes through a part file beside its target; when that cannot be opened, the one
// line names the file the caller asked for.
TEST(ImageFormats, AWriterThatCannotOpenItsFileNamesThatFile)
{
	LogCapture log;
	// GDI+ has to be running before any encoder that uses it; otherwise a save could fail earlier
	// and log something other than the open failure.
	ASSERT_TRUE(OrvexEngine::GetGDIPlus()->init());
	TempDir dir;
	for (const char* name : { "a.bmp", "a.tga", "a.ppm", "a.dds", "a.png", "a.jpg", "a.jp2", "a.webp", "a.gif", "a.tif" })
	{
		SCOPED_TRACE(name);
		std::filesystem::create_directory(dir.nativeChild(std::string(name) + ".part"));
		const size_t before = log.count();
		EXPECT_FALSE(Pattern(3, 3).save(dir / name));
		// Exactly one line: no layer above the file writer may add a report of its own.
		EXPECT_EQ(log.count(), before + 1) << log.text();
		// The message must carry the name the caller gave, without the .part suffix.
		EXPECT_EQ(log.last(), "[fail]BinaryWriter \"" + dir.nativeChild(name) + "\" のオープンに失敗しました。\n") << log.last();
	}
	std::filesystem::create_directory(dir.nativeChild("own.gif.part"));
	// saveGIF is also called directly, so that the engine's own GIF writer is held to the same
	// message whatever path save takes for .gif.
	EXPECT_FALSE(saveGIF(Pattern(3, 3), dir / "own.gif", false));
	EXPECT_EQ(log.last(), "[fail]BinaryWriter \"" + dir.nativeChild("own.gif") + "\" のオープンに失敗しました。\n") << log.last();
}

TEST(ImageFormats, WrittenBytes)
{
	TempDir dir;
	Image image(2, 1);
	// The eight channel values all differ, so a swapped channel or pixel shows up in the bytes.
	// The alpha values 4 and 8 reach the TGA and DDS files and are dropped from PPM and BMP.
	image.data()[0] = Color(1, 2, 3, 4);
	image.data()[1] = Color(5, 6, 7, 8);

	ASSERT_TRUE(image.save(dir / "a.tga"));
	// Written top row first with blue leading: (1, 2, 3, 4) is stored as 3, 2, 1, 4.
	EXPECT_EQ(dir.readBytes("a.tga"), TGAHeader(2, 1, 32, 0x20) + Bytes({ 3, 2, 1, 4, 7, 6, 5, 8 }));

	ASSERT_TRUE(image.save(dir / "a.ppm"));
	EXPECT_EQ(dir.readBytes("a.ppm"), "P3\n2 1\n255\n1 2 3\n5 6 7\n");

	ASSERT_TRUE(image.save(dir / "a.bmp"));
	std::string bmp = BMPHeader(2, 1, 24, 54);
	// BMPHeader leaves the two size fields zero. The row is 2 * 3 = 6 bytes padded to 8, so the
	// image size is 8 and the file size 54 + 8 = 62.
	Put32(bmp, 2, 62);
	Put32(bmp, 34, 8);
	EXPECT_EQ(dir.readBytes("a.bmp"), bmp + Bytes({ 3, 2, 1, 7, 6, 5, 0, 0 }));

	ASSERT_TRUE(image.save(dir / "a.dds"));
	std::string dds = DDSHeader(2, 1, "", 32, 0xFF, 0xFF0000);
	// These are the fields DDSHeader leaves out: the header flags, the row pitch of 2 * 4 = 8
	// bytes, the pixel format flags for RGB with alpha, the green and alpha masks, and the texture
	// flag.
	Put32(dds, 8, 0x1007);
	Put32(dds, 20, 8);
	Put32(dds, 80, 0x41);
	Put32(dds, 96, 0xFF00);
	Put32(dds, 104, 0xFF000000);
	Put32(dds, 108, 0x1000);
	// The masks put red in the lowest byte, so the pixels are stored in plain red, green, blue,
	// alpha order.
	EXPECT_EQ(dir.readBytes("a.dds"), dds + Bytes({ 1, 2, 3, 4, 5, 6, 7, 8 }));

	// The format argument wins over the extension.
	ASSERT_TRUE(image.save(dir / "b.png", ImageFormat::TGA));
	// The whole file must match the TGA written above, so the .png name has no influence on the
	// content.
	EXPECT_EQ(dir.readBytes("b.png"), dir.readBytes("a.tga"));
}

// Each value takes as many digits as it needs: the widths change at 10 and 100.
TEST(ImageFormats, WrittenPPMNumbers)
{
	TempDir dir;
	Image image(2, 1);
	// Together the two pixels hold both sides of each change in width: 9 and 10, 99 and 100, and
	// the two ends of the range, 0 and 255.
	image.data()[0] = Color(0, 9, 10);
	image.data()[1] = Color(99, 100, 255);
	ASSERT_TRUE(image.save(dir / "a.ppm"));
	EXPECT_EQ(dir.readBytes("a.ppm"), "P3\n2 1\n255\n0 9 10\n99 100 255\n");
}
