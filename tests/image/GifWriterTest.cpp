// The engine's own GIF writer, decoded with giflib: layout, palette, transparency and long LZW streams.
#include <gif_lib.h>
#include <map>
#include <random>
#include <set>
#include <gtest/gtest.h>
#include "engine/image/GifWriter.hpp"
#include "engine/image/ImageFormats.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	// The defaults stand for failure: ok stays false until a single frame with its own colour
	// table has been copied, and -1 for transparent or disposal means no graphics control block
	// was found.
	struct Decoded
	{
		bool ok = false;
		int width = 0, height = 0;
		int colorCount = 0;
		int transparent = -1;
		int disposal = -1;
		std::vector<Color> table;
		std::vector<uint8> indices;

		// Neither lookup is bounds-checked, so callers assert ok before asking for a pixel.
		Color pixel(const size_t i) const { return table[indices[i]]; }
	};

	// Copies all it needs into vectors, because DGifCloseFile frees the frames and colour maps
	// that giflib owns.
	Decoded DecodeGIF(const std::string& path)
	{
		Decoded d;
		int error = 0;
		GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
		if (!gif)
		{
			return d;
		}
		if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1)
		{
			const SavedImage& frame = gif->SavedImages[0];
			// Only the frame's local colour table is read. A file with just a global table would
			// end with ok false.
			const ColorMapObject* map = frame.ImageDesc.ColorMap;
			d.width = gif->SWidth;
			d.height = gif->SHeight;
			if (map)
			{
				d.colorCount = map->ColorCount;
				for (int i = 0; i < map->ColorCount; ++i)
				{
					d.table.push_back(Color(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
				}
			}
			GraphicsControlBlock gcb;
			if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK)
			{
				d.transparent = gcb.TransparentColor;
				d.disposal = gcb.DisposalMode;
			}
			// The cast widens the product before multiplying, and the raster holds one index byte
			// per pixel.
			const size_t count = static_cast<size_t>(frame.ImageDesc.Width) * frame.ImageDesc.Height;
			d.indices.assign(frame.RasterBits, frame.RasterBits + count);
			d.ok = map != nullptr;
		}
		DGifCloseFile(gif, &error);
		return d;
	}

	// Sum of the three channel distances, leaving alpha out: (200, 10, 10) against (10, 200, 10)
	// gives 190 + 190 + 0 = 380.
	int Manhattan(const Color a, const Color b)
	{
		return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
	}
}

TEST(GifWriter, FewColoursComeBackExactly)
{
	TempDir dir;
	const Color colors[] = { Color(200, 10, 10), Color(10, 200, 10), Color(10, 10, 200) };
	Image image(7, 5);
	for (uint32 i = 0; i < 35; ++i)
	{
		// Integer division makes the order uneven: the first six pixels take colours 0, 2, 1, 1,
		// 0, 2.
		image.data()[i] = colors[(i * 7 / 3) % 3];
	}
	ASSERT_TRUE(saveGIF(image, dir / "three.gif", false));
	const std::string bytes = dir.readBytes("three.gif");
	EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
	EXPECT_EQ(bytes.back(), '\x3B');
	// No loop block without a delay.
	EXPECT_EQ(bytes.find("NETSCAPE2.0"), std::string::npos);

	const Decoded d = DecodeGIF(dir.nativeChild("three.gif"));
	ASSERT_TRUE(d.ok);
	EXPECT_EQ(d.width, 7);
	EXPECT_EQ(d.height, 5);
	// The table has its full 256 entries even for three colours. Entry 0 is kept for transparency
	// and is stored as black.
	EXPECT_EQ(d.colorCount, 256);
	EXPECT_EQ(d.transparent, 0);
	EXPECT_EQ(d.disposal, 1);
	EXPECT_EQ(d.table[0], Color(0, 0, 0));
	for (uint32 i = 0; i < 35; ++i)
	{
		EXPECT_EQ(d.pixel(i), image.data()[i]) << i;
		EXPECT_NE(d.indices[i], 0);
	}
	// Only the leaves that received pixels hold colours.
	std::set<Color, bool (*)(const Color&, const Color&)> used(
		[](const Color& a, const Color& b) { return a.packed() < b.packed(); });
	// Starts at 1 to pass over the transparent entry. Unfilled entries are black too, and the set
	// folds repeats, so exactly the three source colours must remain.
	for (int i = 1; i < 256; ++i)
	{
		if (d.table[i] != Color(0, 0, 0))
		{
			used.insert(d.table[i]);
		}
	}
	EXPECT_EQ(used.size(), 3u);
}

TEST(GifWriter, ManyColoursMapToTheirNearestPaletteEntry)
{
	TempDir dir;
	// 300 distinct colours in a 20 x 15 image.
	Image image(20, 15);
	for (uint32 i = 0; i < 300; ++i)
	{
		// Red repeats after 256 steps because 37 is odd, but by then green has moved on by 64 (256
		// * 101 / 4 = 6464, which is 64 modulo 256), so no two of the 300 colours are equal.
		image.data()[i] = Color(static_cast<uint8>(i * 37), static_cast<uint8>(i * 101 >> 2), static_cast<uint8>(i % 17 * 15));
	}
	ASSERT_TRUE(saveGIF(image, dir / "many.gif", false));
	const Decoded d = DecodeGIF(dir.nativeChild("many.gif"));
	ASSERT_TRUE(d.ok);
	ASSERT_EQ(d.colorCount, 256);

	std::set<uint32> distinct;
	for (int i = 1; i < 256; ++i)
	{
		distinct.insert(d.table[i].packed());
	}
	// With more colours than the 255 usable entries, each entry must hold a colour of its own.
	EXPECT_EQ(distinct.size(), 255u);
	EXPECT_EQ(d.table[0], Color(0, 0, 0));

	for (uint32 i = 0; i < 300; ++i)
	{
		SCOPED_TRACE(i);
		ASSERT_NE(d.indices[i], 0);
		int nearest = INT32_MAX;
		for (int j = 1; j < 256; ++j)
		{
			nearest = std::min(nearest, Manhattan(d.table[j], image.data()[i]));
		}
		// Distances are compared instead of indices, so when two entries are equally near, either
		// one passes.
		EXPECT_EQ(Manhattan(d.pixel(i), image.data()[i]), nearest);
	}
}

TEST(GifWriter, PixelsNotFullyOpaqueAreTransparent)
{
	TempDir dir;
	// The hidden colour is far from black, so index 0 can only come from the alpha value.
	Image clear(9, 4, Color(120, 130, 140, 0));
	ASSERT_TRUE(saveGIF(clear, dir / "clear.gif", false));
	const Decoded all = DecodeGIF(dir.nativeChild("clear.gif"));
	ASSERT_TRUE(all.ok);
	for (const uint8 index : all.indices)
	{
		EXPECT_EQ(index, 0);
	}

	Image half(2, 1, Color(50, 60, 70, 255));
	// One step below full alpha is enough to make a pixel transparent; there is no halfway
	// threshold.
	half.data()[1].a = 254;
	ASSERT_TRUE(saveGIF(half, dir / "half.gif", false));
	const Decoded mixed = DecodeGIF(dir.nativeChild("half.gif"));
	ASSERT_TRUE(mixed.ok);
	EXPECT_NE(mixed.indices[0], 0);
	EXPECT_EQ(mixed.pixel(0), Color(50, 60, 70));
	EXPECT_EQ(mixed.indices[1], 0);
}

TEST(GifWriter, LongCodeStreamsRestartTheTable)
{
	// Noise of 255 colours gives far more than 4095 codes, so the table is cleared mid-stream.
	TempDir dir;
	// A fixed seed gives the same noise on each run, as the standard defines the mt19937 sequence.
	std::mt19937 random(7);
	Image image(300, 200);
	for (uint32 i = 0; i < 300 * 200; ++i)
	{
		const uint32 v = random();
		image.data()[i] = Color(static_cast<uint8>(v), static_cast<uint8>(v >> 8), static_cast<uint8>(v >> 16));
	}
	ASSERT_TRUE(saveGIF(image, dir / "noise.gif", false));
	const Decoded d = DecodeGIF(dir.nativeChild("noise.gif"));
	ASSERT_TRUE(d.ok);
	ASSERT_EQ(d.indices.size(), 300u * 200u);

	// The decoded indices are those of the nearest-colour mapping through the palette the writer built.
	GifPalette palette;
	// Builds the palette again from the same pixels. The comparison below holds only while saveGIF
	// makes its palette from the same inputs.
	makeGifPalette(nullptr, reinterpret_cast<const uint8*>(image.data()), 300, 200, 8, palette);
	size_t mismatches = 0;
	for (uint32 i = 0; i < 300 * 200; ++i)
	{
		// Both are updated by the search and must be reset for each pixel. The starting difference
		// lies above the largest possible channel sum, 3 * 255 = 765, and entry 1 is the first
		// usable one.
		int32 best = 1, diff = 1000000;
		const Color c = image.data()[i];
		closestGifColor(palette, c.r, c.g, c.b, best, diff);
		// Counting gives one assertion at the end instead of up to 60000 failure messages.
		mismatches += d.indices[i] != best;
	}
	EXPECT_EQ(mismatches, 0u);
}

TEST(GifWriter, LaterFramesCodeOnlyWhatChanged)
{
	TempDir dir;
	Image first(4, 1, Color(10, 20, 30));
	Image second = first;
	// Pixel 2 is the only one that differs between the frames.
	second.data()[2] = Color(200, 100, 0);

	GifWriter writer;
	ASSERT_TRUE(writer.begin(dir / "anim.gif", 4, 1, 5));
	ASSERT_TRUE(writer.writeFrame(reinterpret_cast<const uint8*>(first.data()), 4, 1, 5, 8, false, 1));
	ASSERT_TRUE(writer.writeFrame(reinterpret_cast<const uint8*>(second.data()), 4, 1, 5, 8, false, 1));
	ASSERT_TRUE(writer.end());
	// Once ended, the writer refuses a second end and further frames.
	EXPECT_FALSE(writer.end());
	EXPECT_FALSE(writer.writeFrame(reinterpret_cast<const uint8*>(first.data()), 4, 1, 5, 8, false, 1));
	EXPECT_NE(dir.readBytes("anim.gif").find("NETSCAPE2.0"), std::string::npos);

	int error = 0;
	GifFileType* gif = DGifOpenFileName(dir.nativeChild("anim.gif").c_str(), &error);
	ASSERT_NE(gif, nullptr);
	ASSERT_EQ(DGifSlurp(gif), GIF_OK);
	ASSERT_EQ(gif->ImageCount, 2);
	const SavedImage& later = gif->SavedImages[1];
	const uint8* bits = later.RasterBits;
	// Unchanged pixels carry the transparent index, so what the first frame drew shows through
	// them.
	EXPECT_EQ(bits[0], 0);
	EXPECT_EQ(bits[1], 0);
	EXPECT_NE(bits[2], 0);
	EXPECT_EQ(bits[3], 0);
	// The index must be looked up in the second frame's own table. This reference points into
	// giflib's memory and is valid only until the close below.
	const GifColorType& changed = later.ImageDesc.ColorMap->Colors[bits[2]];
	EXPECT_EQ(changed.Red, 200);
	EXPECT_EQ(changed.Green, 100);
	EXPECT_EQ(changed.Blue, 0);
	DGifCloseFile(gif, &error);
}

TEST(GifWriter, RefusalsWriteNothing)
{
	LogCapture log;
	TempDir dir;
	EXPECT_FALSE(saveGIF(Image(), dir / "empty.gif", false));
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("empty.gif")));
	GifWriter writer;
	// A writer that was never begun refuses both a frame and an end.
	EXPECT_FALSE(writer.writeFrame(nullptr, 1, 1, 0, 8, false, 1));
	EXPECT_FALSE(writer.end());

	dir.writeBytes("keep.gif", "precious");
	// A directory under the part file's name blocks the write before the target is touched, so the
	// old content must survive.
	std::filesystem::create_directory(dir.nativeChild("keep.gif.part"));
	EXPECT_FALSE(saveGIF(Image(2, 2, Color(1, 2, 3)), dir / "keep.gif", false));
	EXPECT_EQ(dir.readBytes("keep.gif"), "precious");
}
