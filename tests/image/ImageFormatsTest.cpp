// Format detection, the load/save dispatch and the engine's own BMP, TGA, PPM and DDS codecs.
#include <gtest/gtest.h>
#include "engine/base/BinaryReader.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/image/ImageFormats.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	std::string Padded(std::string bytes, const size_t size = 16)
	{
		bytes.resize(std::max(bytes.size(), size), '\x01');
		return bytes;
	}
}

TEST(ImageFormats, DetectionByFirstBytesAndPath)
{
	TempDir dir;
	struct Case { const char* name; std::string file; std::string bytes; ImageFormat expected; };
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
		EXPECT_EQ(reader.getPos(), 0);
	}
}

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
	dir.writeBytes("junk.bin", std::string(32, 'z'));
	EXPECT_FALSE(Image(dir / "missing.png"));
	EXPECT_FALSE(Image::load(dir / "junk.bin"));
	EXPECT_TRUE(log.contains("Image::load() : ファイル\"" + dir.nativeChild("missing.png") + "\" を開けませんでした。")) << log.text();
	EXPECT_TRUE(log.contains("Image::load() : ファイル\"" + dir.nativeChild("junk.bin") + "\" 不明な画像フォーマットです。")) << log.text();
}

TEST(ImageFormats, LosslessRoundTrips)
{
	TempDir dir;
	struct Case { const char* file; bool keepsAlpha; size_t size1x1; };
	const Case cases[] = {
		{ "a.bmp", false, 58 }, { "a.tga", true, 22 }, { "a.ppm", false, 0 }, { "a.dds", true, 132 }, { "a.xyz", false, 58 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		for (const uint32 w : { 1u, 2u, 3u, 5u, 8u })
		{
			SCOPED_TRACE(w);
			const Image image = Pattern(w, 3);
			ASSERT_TRUE(image.save(dir / c.file));
			const Image loaded = Image::load(dir / c.file);
			const Image expected = c.keepsAlpha ? image : Opaque(image);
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
