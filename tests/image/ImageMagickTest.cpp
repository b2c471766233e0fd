// Files written by ImageMagick load with the right pixels; files the engine writes open in ImageMagick
// with the same pixels. Every fixture is made here with ImageMagick's convert.
#include <fstream>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include "engine/image/ImageFormats.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	void WriteRaw(const std::string& path, const Image& image)
	{
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
			static_cast<std::streamsize>(image.sizeBytes()));
	}

	// ImageMagick's reading of a file as RGBA, or an empty image. ImageMagick keeps the rows as stored
	// and only records the orientation, so -auto-orient is what shows the picture the file holds.
	Image ReadWithImageMagick(const TempDir& dir, const std::string& file, const uint32 w, const uint32 h)
	{
		const std::string raw = dir.nativeChild(file + ".rgba");
		if (RunCommand(Convert() + " '" + dir.nativeChild(file) + "' -auto-orient -depth 8 rgba:'" + raw + "'") != 0)
		{
			return Image();
		}
		std::ifstream in(raw, std::ios::binary);
		const std::string bytes((std::istreambuf_iterator<char>(in)), {});
		if (bytes.size() != static_cast<size_t>(w) * h * 4)
		{
			return Image();
		}
		Image image(w, h);
		std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(image.data()));
		return image;
	}

	int MaxDifference(const Image& a, const Image& b)
	{
		if (a.width() != b.width() || a.height() != b.height() || !a)
		{
			return 1000;
		}
		int worst = 0;
		for (size_t i = 0; i < static_cast<size_t>(a.width()) * a.height(); ++i)
		{
			const Color p = a.data()[i], q = b.data()[i];
			worst = std::max({ worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a) });
		}
		return worst;
	}

	// 8 x 5 pixels of 40 distinct colours, so that ImageMagick writes an 8-bit palette of 40 entries.
	Image FortyColours()
	{
		Image image(8, 5);
		for (uint32 i = 0; i < 40; ++i)
		{
			image.data()[i] = Color(static_cast<uint8>(i * 6), static_cast<uint8>(255 - i * 5), static_cast<uint8>(i * i % 251));
		}
		return image;
	}

	// A smooth picture for the block codecs.
	Image Smooth(const uint32 w, const uint32 h)
	{
		Image image(w, h);
		for (uint32 y = 0; y < h; ++y)
		{
			for (uint32 x = 0; x < w; ++x)
			{
				image.data()[y * w + x] = Color(static_cast<uint8>(x * 16), static_cast<uint8>(y * 16),
					static_cast<uint8>(128 + x * 4 - y * 4), static_cast<uint8>(255 - x * 8));
			}
		}
		return image;
	}

	// Rows in the other order and the height negated: the same picture stored top row first.
	std::string TopDownBMP(std::string bmp, const uint32 height, const uint32 rowLength)
	{
		const uint32 offset = static_cast<uint8>(bmp[10]) | (static_cast<uint8>(bmp[11]) << 8);
		std::string rows = bmp.substr(offset, static_cast<size_t>(rowLength) * height);
		for (uint32 y = 0; y < height; ++y)
		{
			bmp.replace(offset + y * rowLength, rowLength, rows.substr((height - 1 - y) * rowLength, rowLength));
		}
		Put32(bmp, 22, static_cast<uint32>(-static_cast<int32>(height)));
		return bmp;
	}
}

class ImageMagick : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(RunCommand(Convert() + " -version > /dev/null"), 0) << "ImageMagick (Debian imagemagick) is needed";
	}

	TempDir dir;
};

TEST_F(ImageMagick, FilesItWritesLoad)
{
	const Image pattern = Pattern(5, 3);
	const Image forty = FortyColours();
	WriteRaw(dir.nativeChild("pattern.raw"), pattern);
	WriteRaw(dir.nativeChild("forty.raw"), forty);
	const std::string in5x3 = " -size 5x3 -depth 8 rgba:'" + dir.nativeChild("pattern.raw") + "' ";
	const std::string in8x5 = " -size 8x5 -depth 8 rgba:'" + dir.nativeChild("forty.raw") + "' ";

	// ImageMagick stores its rows top first and labels a TGA bottom-left unless told otherwise, so
	// its default TGA holds the picture upside down; -flip gives a true bottom-up file of the pattern.
	Image upsideDown(5, 3);
	for (uint32 y = 0; y < 3; ++y)
	{
		std::copy(pattern.data() + (2 - y) * 5, pattern.data() + (3 - y) * 5, upsideDown.data() + y * 5);
	}
	struct Case { const char* name; std::string args; const char* file; Image expected; };
	const Case cases[] = {
		{ "bmp 24-bit bottom-up", in5x3 + "BMP3:", "a.bmp", Opaque(pattern) },
		{ "bmp 8-bit palette", in8x5 + "-type Palette -compress none BMP3:", "p.bmp", forty },
		{ "tga 32-bit bottom-up", in5x3 + "-flip ", "f.tga", pattern },
		{ "tga 32-bit as labelled", in5x3, "a.tga", upsideDown },
		{ "tga 32-bit top-down", in5x3 + "-orient TopLeft ", "t.tga", pattern },
		{ "tga 24-bit bottom-up", in5x3 + "-flip -alpha off ", "c.tga", Opaque(pattern) },
		{ "ppm ascii", in5x3 + "-compress none ", "a.ppm", Opaque(pattern) },
		{ "dds 32-bit", in5x3 + "-define dds:compression=none -define dds:mipmaps=0 ", "a.dds", pattern },
		{ "dds 24-bit", in5x3 + "-alpha off -define dds:compression=none -define dds:mipmaps=0 ", "o.dds", Opaque(pattern) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_EQ(RunCommand(Convert() + c.args + "'" + dir.nativeChild(c.file) + "'"), 0);
		const Image loaded = Image::load(dir / c.file);
		EXPECT_EQ(FirstDifference(loaded, c.expected), -1);
		// ImageMagick's own view of its file agrees (alpha aside where the format has none).
		const Image theirs = ReadWithImageMagick(dir, c.file, loaded.width(), loaded.height());
		EXPECT_EQ(FirstDifference(Opaque(loaded), Opaque(theirs)), -1);
	}

	const std::string palettized = dir.readBytes("p.bmp");
	EXPECT_EQ(static_cast<uint8>(palettized[28]), 8);
	EXPECT_EQ(static_cast<uint8>(palettized[30]), 0);
	EXPECT_EQ(static_cast<uint8>(dir.readBytes("t.tga")[17]) & 0x20, 0x20);
	EXPECT_EQ(static_cast<uint8>(dir.readBytes("f.tga")[17]) & 0x20, 0);

	// The same picture stored top row first.
	dir.writeBytes("td.bmp", TopDownBMP(dir.readBytes("a.bmp"), 3, 16));
	EXPECT_EQ(FirstDifference(Image::load(dir / "td.bmp"), Opaque(pattern)), -1);
	EXPECT_EQ(FirstDifference(ReadWithImageMagick(dir, "td.bmp", 5, 3), Opaque(pattern)), -1);

	// Binary PPM is not one of the engine's formats.
	ASSERT_EQ(RunCommand(Convert() + in5x3 + "'" + dir.nativeChild("b.ppm") + "'"), 0);
	EXPECT_EQ(dir.readBytes("b.ppm").substr(0, 2), "P6");
	EXPECT_FALSE(Image::load(dir / "b.ppm"));
}

TEST_F(ImageMagick, BlockCompressedFilesItWritesLoad)
{
	const Image smooth = Smooth(16, 8);
	WriteRaw(dir.nativeChild("smooth.raw"), smooth);
	for (const char* compression : { "dxt1", "dxt5" })
	{
		SCOPED_TRACE(compression);
		const std::string file = std::string(compression) + ".dds";
		ASSERT_EQ(RunCommand(Convert() + " -size 16x8 -depth 8 rgba:'" + dir.nativeChild("smooth.raw") + "' -define dds:compression="
			+ compression + " -define dds:mipmaps=0 '" + dir.nativeChild(file) + "'"), 0);
		EXPECT_EQ(dir.readBytes(file).substr(84, 4), compression == std::string("dxt1") ? "DXT1" : "DXT5");
		const Image loaded = Image::load(dir / file);
		ASSERT_EQ(loaded.width(), 16u);
		// ImageMagick expands the end points with bit replication, the engine without: a few levels apart.
		const Image reference = ReadWithImageMagick(dir, file, 16, 8);
		const Image expected = compression == std::string("dxt1") ? Opaque(reference) : reference;
		EXPECT_LE(MaxDifference(loaded, expected), 8);
	}
}

TEST_F(ImageMagick, FilesTheEngineWritesOpenWithTheSamePixels)
{
	const Image pattern = Pattern(7, 4);
	// ImageMagick 6 reads uncompressed 32-bit DDS as B, G, R, A whatever the masks say; the engine
	// writes R, G, B, A and masks that say so (and reads ImageMagick's B, G, R, A files by their masks).
	struct Case { const char* file; Image expected; };
	const Case cases[] = {
		{ "e.bmp", Opaque(pattern) }, { "e.tga", pattern }, { "e.ppm", Opaque(pattern) }, { "e.dds", pattern.swappedRB() },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		ASSERT_TRUE(pattern.save(dir / c.file));
		EXPECT_EQ(FirstDifference(ReadWithImageMagick(dir, c.file, 7, 4), c.expected), -1);
	}

	// Block-compressed files: ImageMagick decodes them close to the engine's own decoding.
	const Image smooth = Smooth(16, 8);
	for (const int32 mode : { 1, 2, 3 })
	{
		SCOPED_TRACE(mode);
		const std::string file = "m" + std::to_string(mode) + ".dds";
		ASSERT_TRUE(ddsIO::save(smooth, dir / file, mode));
		const Image ours = Image::load(dir / file);
		const Image theirs = ReadWithImageMagick(dir, file, 16, 8);
		EXPECT_LE(MaxDifference(ours, theirs), 8);
	}

	// The own GIF writer: few colours come back exactly, decoded by ImageMagick.
	Image few(6, 3);
	for (uint32 i = 0; i < 18; ++i)
	{
		few.data()[i] = i % 3 == 0 ? Color(250, 20, 20) : (i % 3 == 1 ? Color(20, 250, 20) : Color(20, 20, 250));
	}
	ASSERT_TRUE(saveGIF(few, dir / "few.gif", false));
	EXPECT_EQ(FirstDifference(ReadWithImageMagick(dir, "few.gif", 6, 3), few), -1);

	// Many colours: ImageMagick shows the colours of the palette entries the writer chose.
	const Image many = Pattern(40, 30, true);
	ASSERT_TRUE(saveGIF(many, dir / "many.gif", false));
	const Image shown = ReadWithImageMagick(dir, "many.gif", 40, 30);
	ASSERT_TRUE(shown);
	int error = 0;
	GifFileType* gif = DGifOpenFileName(dir.nativeChild("many.gif").c_str(), &error);
	ASSERT_NE(gif, nullptr);
	ASSERT_EQ(DGifSlurp(gif), GIF_OK);
	const SavedImage& frame = gif->SavedImages[0];
	for (uint32 i = 0; i < 40 * 30; ++i)
	{
		const GifColorType& c = frame.ImageDesc.ColorMap->Colors[frame.RasterBits[i]];
		ASSERT_EQ(shown.data()[i], Color(c.Red, c.Green, c.Blue)) << i;
	}
	DGifCloseFile(gif, &error);
}
