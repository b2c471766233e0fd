// The GDI+ component: GIF and TIFF reading (first frame and all frames), writing and encoding,
// animated GIFs, the encoder warnings, and damaged files.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include "engine/image/GDIPlus.hpp"
#include "engine/image/Imaging.hpp"
#include "image/CodecTestSupport.hpp"
#include "image/ImageTestSupport.hpp"

namespace orx::test
{
	namespace
	{
		// Tests the GIF and TIFF component with ImageMagick's convert as the outside reference:
		// files that convert makes are loaded and compared with its own reading of them, and files
		// the component writes are read back by convert. The fixture calls init on the engine's
		// component before each test and holds a log capture and a directory for the files.
		// Helpers at byte level walk the directories of a TIFF to damage one chosen page, or count
		// markers in a GIF to check its layout. The test of missing encoders makes a component of
		// its own, because what init finds is what it examines.
		IOrvexGDIPlus& GDIPlus()
		{
			return *OrvexEngine::GetGDIPlus();
		}

		// Every frame as ImageMagick composes it, each width x height.
		std::vector<Image> MagickFrames(const std::string& file, const uint32 width, const uint32 height)
		{
			const std::string raw = file + ".frames";
			std::vector<Image> frames;
			// -coalesce paints each frame onto the full canvas, so all frames have one size. The
			// raw output has no header, which is why the caller passes that size. A failed run
			// gives no frames, and the callers' checks of the count catch it.
			if (!RunTool("convert " + Quote(file) + " -coalesce -depth 8 rgba:" + Quote(raw)))
			{
				return frames;
			}
			const std::vector<uint8> bytes = ReadFile(raw);
			const size_t frameBytes = size_t(width) * height * 4;
			// Width and height must be above 0, since at moves on by frameBytes. Bytes left over
			// at the end that do not fill a frame are ignored.
			for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
			{
				Image frame(width, height);
				// Copies raw bytes over the pixels, which relies on Color being four bytes in the
				// order r, g, b, a.
				std::copy(bytes.begin() + at, bytes.begin() + at + frameBytes, reinterpret_cast<uint8*>(frame.data()));
				frames.push_back(std::move(frame));
			}
			return frames;
		}

		uint32 Little32(const std::vector<uint8>& b, const size_t at)
		{
			// Reads four bytes with no check, so at + 3 must lie inside b. The casts to uint32
			// keep the shift by 24 out of the sign bit of an int.
			return uint32(b[at]) | uint32(b[at + 1]) << 8 | uint32(b[at + 2]) << 16 | uint32(b[at + 3]) << 24;
		}

		// Where the directory of page `page` (0 first) of a little-endian TIFF starts; 0 if none.
		size_t Directory(const std::vector<uint8>& tiff, const uint32 page)
		{
			if (tiff.size() < 8 || tiff[0] != 'I' || tiff[1] != 'I')
			{
				return 0;
			}
			// Bytes 4 to 7 of the file hold the offset of the first directory.
			size_t ifd = Little32(tiff, 4);
			for (uint32 p = 0; p < page && ifd != 0 && ifd + 2 <= tiff.size(); ++p)
			{
				const size_t entries = tiff[ifd] | tiff[ifd + 1] << 8;
				// A directory is a 2-byte entry count, 12 bytes for each entry and the 4-byte
				// offset of the next directory, 0 after the last. With 10 entries at offset 8 the
				// next offset is read at 8 + 2 + 120 = 130.
				ifd = Little32(tiff, ifd + 2 + entries * 12);
			}
			// When there are too few pages ifd is 0 here, which passes the size test and is
			// returned as 0, the same answer as for a directory outside the file.
			return ifd + 2 <= tiff.size() ? ifd : 0;
		}

		// Points the strips of page `page` past the end of the file.
		bool BreakPage(std::vector<uint8>& tiff, const uint32 page)
		{
			const size_t ifd = Directory(tiff, page);
			if (ifd == 0)
			{
				return false;
			}
			const size_t entries = tiff[ifd] | tiff[ifd + 1] << 8;
			for (size_t e = 0; e < entries; ++e)
			{
				const size_t at = ifd + 2 + e * 12;
				const uint32 tag = tiff[at] | tiff[at + 1] << 8;
				const uint32 type = tiff[at + 2] | tiff[at + 3] << 8;
				// Tag 273 holds the strip offsets and type 4 is a 32-bit number. Only with a count
				// of 1 is the offset stored in the entry itself, at bytes 8 to 11; with more
				// strips those bytes point to a table.
				if (tag == 273 && type == 4 && Little32(tiff, at + 4) == 1)
				{
					const uint32 far = 0x7FFFFF00;
					std::memcpy(&tiff[at + 8], &far, 4);
					return true;
				}
			}
			// Reached when the page has several strips or 16-bit offsets. The caller asserts on
			// the result, so an undamaged file is not taken for a broken one.
			return false;
		}

		size_t CountOf(const std::vector<uint8>& bytes, const std::vector<uint8>& pattern)
		{
			size_t n = 0;
			for (size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
			{
				// Adds 1 for a match at each start position, so overlapping matches count
				// separately.
				n += std::equal(pattern.begin(), pattern.end(), bytes.begin() + i);
			}
			return n;
		}
	}

	// GoogleTest builds a new fixture for each test, so the log capture and the directory are not
	// shared between tests.
	class GDIPlusTest : public ::testing::Test
	{
	protected:
		void SetUp() override { GDIPlus().init(); }

		LogCapture log;
		TempDir dir;
	};

	TEST_F(GDIPlusTest, GIFAndTIFFRoundTripThroughImage)
	{
		// Colours of the GIF palette survive exactly; alpha below 128 becomes transparent.
		Image palette(6, 4);
		// Five of these have channels that are multiples of 51; (32, 32, 32) does not, so it needs
		// a palette entry of its own to survive.
		const Color colours[] = { Color(0, 0, 0), Color(255, 255, 255), Color(255, 0, 0), Color(51, 102, 153),
			Color(0, 255, 204), Color(32, 32, 32) };
		for (uint32 i = 0; i < 24; ++i)
		{
			palette.data()[i] = colours[i % 6];
		}
		// One pixel is fully transparent and one only partly, at 100, which is below the limit of
		// 128; both have to come back with alpha 0.
		palette.data()[7].a = 0;
		palette.data()[8].a = 100;
		ASSERT_TRUE(palette.save(dir / "p.gif"));
		const Image gif = Image::load(dir / "p.gif");
		ASSERT_EQ(gif.width(), 6u);
		ASSERT_EQ(gif.height(), 4u);
		for (uint32 i = 0; i < 24; ++i)
		{
			SCOPED_TRACE(i);
			if (i == 7 || i == 8)
			{
				EXPECT_EQ(gif.data()[i].a, 0);
			}
			else
			{
				EXPECT_EQ(gif.data()[i], colours[i % 6]);
			}
		}

		// Any other colour goes to the nearest entry of the fixed palette.
		const Image photo = PhotoLike(50, 40);
		ASSERT_TRUE(photo.save(dir / "photo.gif"));
		// 22 dB is a mean square error of about 410, or about 20 levels a channel. PSNR returns 0
		// for images of different sizes, so a failed load fails here too.
		EXPECT_GE(PSNR(photo, Image::load(dir / "photo.gif")), 22.0);

		// TIFF keeps every byte, alpha included.
		const Image source = Pattern(13, 7);
		for (const char* name : { "a.tif", "a.tiff" })
		{
			SCOPED_TRACE(name);
			ASSERT_TRUE(source.save(dir / name));
			EXPECT_EQ(FirstDifference(Image::load(dir / name), source), -1);
		}
	}

	TEST_F(GDIPlusTest, EncodersGiveTheFileBytes)
	{
		const Image source = Pattern(9, 5);
		const std::vector<uint8> tiff = GDIPlus().encodeTIFF(source);
		const std::vector<uint8> gif = GDIPlus().encodeGIF(source);
		ASSERT_TRUE(GDIPlus().saveTIFF(dir / "e.tif", source));
		ASSERT_TRUE(GDIPlus().saveGIF(dir / "e.gif", source));
		// Equal bytes here also require that encoding the same image twice gives the same result.
		EXPECT_EQ(ReadFile(dir.nativeChild("e.tif")), tiff);
		EXPECT_EQ(ReadFile(dir.nativeChild("e.gif")), gif);
		// Ends the test before the reads at fixed places below if the output is too short for
		// them.
		ASSERT_GT(gif.size(), imaging::GIFHeadSize + imaging::GIFControlSize);
		EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
		// 0x21 0xF9 opens a graphic control extension, which has to come straight after the head;
		// 0x3B is the GIF trailer.
		EXPECT_EQ(gif[imaging::GIFHeadSize], 0x21);
		EXPECT_EQ(gif[imaging::GIFHeadSize + 1], 0xF9);
		EXPECT_EQ(gif.back(), 0x3B);
		EXPECT_EQ(GDIPlus().getImageSize(dir / "e.tif"), std::make_pair(9u, 5u));
		EXPECT_EQ(GDIPlus().getImageSize(dir / "missing.gif"), std::make_pair(0u, 0u));
	}

	TEST_F(GDIPlusTest, FilesFromImageMagickLoad)
	{
		struct Case { const char* name; std::string file; std::string command; int tolerance; };
		// The fixed seeds make the plasma pictures repeatable. A tolerance above 0 is given only
		// to the 16-bit files, which are reduced to 8 bits, and to the JPEG one, where decoders
		// may round differently.
		const Case cases[] = {
			{ "gif with transparency", "t.gif", "-size 7x5 xc:none -fill red -draw 'point 1,1' -fill blue -draw 'point 4,3'", 0 },
			{ "interlaced gif", "i.gif", "-size 21x13 -seed 1 plasma: -colors 64 -interlace GIF", 0 },
			{ "rgb tiff", "rgb.tif", "-size 17x9 -seed 2 plasma: -depth 8", 0 },
			{ "tiff with alpha", "rgba.tif", "-size 17x9 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel -depth 8", 0 },
			{ "16-bit tiff", "deep.tif", "-size 17x9 gradient:black-yellow -depth 16", 1 },
			{ "16-bit tiff with alpha", "deepa.tif", "-size 17x9 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel -depth 16", 2 },
			{ "tiled tiff", "tiles.tif", "-size 40x40 -seed 5 plasma: -depth 8 -define tiff:tile-geometry=16x16", 0 },
			{ "grey tiff", "grey.tif", "-size 17x9 gradient:black-white -colorspace Gray -depth 8", 0 },
			{ "bilevel tiff", "bits.tif", "-size 17x9 pattern:checkerboard -monochrome", 0 },
			{ "zip tiff", "zip.tif", "-size 17x9 -seed 3 plasma: -depth 8 -compress zip", 0 },
			{ "jpeg tiff", "jpeg.tif", "-size 32x16 -seed 4 plasma: -depth 8 -compress jpeg -quality 95", 4 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			ASSERT_TRUE(RunTool("convert " + c.command + " " + Quote(dir.nativeChild(c.file))));
			const Image expected = MagickPixels(dir.nativeChild(c.file));
			// Without this a file that neither side can read would pass, as two empty images have
			// equal sizes and no difference.
			ASSERT_TRUE(expected);
			const Image loaded = Image::load(dir / c.file);
			ASSERT_EQ(loaded.width(), expected.width());
			ASSERT_EQ(loaded.height(), expected.height());
			EXPECT_LE(MaxDifference(loaded, expected), c.tolerance);
		}
	}

	TEST_F(GDIPlusTest, LoadFramesOfMultiFrameFiles)
	{
		const std::string gif = dir.nativeChild("anim.gif");
		// Frames of different places and sizes with each disposal method, composed as a viewer shows them.
		ASSERT_TRUE(RunTool("convert -delay 10 -size 10x8 xc:white"
			" -dispose none \\( -size 3x3 xc:red -repage 10x8+2+1 \\)"
			" -dispose background \\( -size 2x2 xc:blue -repage 10x8+5+4 \\)"
			" -dispose previous \\( -size 4x2 xc:lime -repage 10x8+0+6 \\)"
			" -dispose none \\( -size 1x1 xc:yellow -repage 10x8+9+0 \\) " + Quote(gif)));
		std::vector<Image> frames;
		ASSERT_TRUE(GDIPlus().loadFrames(dir / "anim.gif", frames));
		const std::vector<Image> expected = MagickFrames(gif, 10, 8);
		// The white base and the four smaller images make five frames; checking the reference
		// first keeps a failed convert from looking like a fault of loadFrames.
		ASSERT_EQ(expected.size(), 5u);
		ASSERT_EQ(frames.size(), expected.size());
		for (size_t f = 0; f < frames.size(); ++f)
		{
			SCOPED_TRACE(f);
			EXPECT_EQ(MaxDifference(frames[f], expected[f]), 0);
		}
		// Loading the file as a single image has to give exactly the first frame.
		EXPECT_EQ(FirstDifference(Image::load(dir / "anim.gif"), frames[0]), -1);

		ASSERT_TRUE(RunTool("convert -size 5x4 xc:red xc:blue \\( -size 3x2 xc:lime \\) " + Quote(dir.nativeChild("pages.tif"))));
		ASSERT_TRUE(GDIPlus().loadFrames(dir / "pages.tif", frames));
		// The vector held five frames from the GIF, so a count of 3 shows that the call replaces
		// the contents instead of adding to them.
		ASSERT_EQ(frames.size(), 3u);
		EXPECT_EQ(frames[1].data()[0], Color(0, 0, 255));
		EXPECT_EQ(frames[2].width(), 3u);
		// TIFF pages keep their own sizes: the third is 3 x 2, and pixel 5 is its last.
		EXPECT_EQ(frames[2].data()[5], Color(0, 255, 0));

		// Other formats are one frame; a file that is no picture leaves the array alone.
		ASSERT_TRUE(Pattern(4, 3).save(dir / "one.png"));
		ASSERT_TRUE(GDIPlus().loadFrames(dir / "one.png", frames));
		ASSERT_EQ(frames.size(), 1u);
		EXPECT_EQ(FirstDifference(frames[0], Pattern(4, 3)), -1);
		dir.writeBytes("junk.gif", std::string(40, 'x'));
		EXPECT_FALSE(GDIPlus().loadFrames(dir / "junk.gif", frames));
		EXPECT_EQ(frames.size(), 1u);
	}

	// load and getImageSize read what loadFrames reads: GIF and TIFF as their first frame, every other
	// picture format whole; a file that is no picture gives an empty image and 0 x 0 silently.
	TEST_F(GDIPlusTest, LoadAndSizeTakeEveryPictureFormat)
	{
		// JPEG and PPM store no alpha, so only an opaque source can come back unchanged from each
		// lossless format.
		const Image source = Opaque(Pattern(5, 3));
		// GIF counts as lossy here because colours go to the nearest entry of a fixed palette.
		struct Case { const char* file; bool lossless; };
		const Case cases[] = {
			{ "a.png", true }, { "a.jpg", false }, { "a.bmp", true }, { "a.gif", false }, { "a.tif", true },
			{ "a.tga", true }, { "a.dds", true }, { "a.webp", false }, { "a.jp2", false }, { "a.ppm", true },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.file);
			ASSERT_TRUE(source.save(dir / c.file));
			const Image loaded = GDIPlus().load(dir / c.file);
			ASSERT_EQ(loaded.width(), 5u);
			ASSERT_EQ(loaded.height(), 3u);
			// Holds for the lossy formats as well: both ways of loading must decode to the same
			// pixels, however far those are from the source.
			EXPECT_EQ(FirstDifference(loaded, Image::load(dir / c.file)), -1);
			if (c.lossless)
			{
				EXPECT_EQ(FirstDifference(loaded, source), -1);
			}
			EXPECT_EQ(GDIPlus().getImageSize(dir / c.file), std::make_pair(5u, 3u));
			std::vector<Image> frames;
			ASSERT_TRUE(GDIPlus().loadFrames(dir / c.file, frames));
			ASSERT_EQ(frames.size(), 1u);
			EXPECT_EQ(FirstDifference(frames[0], loaded), -1);
		}
		dir.writeBytes("junk.png", std::string(40, 'x'));
		// The eight signature bytes are right but only zeros follow, so the file is recognised as
		// PNG and fails later than junk.png does.
		dir.writeBytes("cut.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(30, '\0'));
		for (const char* file : { "junk.png", "cut.png" })
		{
			SCOPED_TRACE(file);
			// Taken anew for each file, so that a line logged by either call below shows up as a
			// changed count.
			const size_t before = log.count();
			EXPECT_FALSE(GDIPlus().load(dir / file));
			EXPECT_EQ(GDIPlus().getImageSize(dir / file), std::make_pair(0u, 0u));
			EXPECT_EQ(log.count(), before) << log.text();
		}
	}

	TEST_F(GDIPlusTest, WrittenFilesOpenInImageMagick)
	{
		const Image source = Pattern(11, 6);
		ASSERT_TRUE(source.save(dir / "w.tif"));
		EXPECT_EQ(MaxDifference(MagickPixels(dir.nativeChild("w.tif")), source), 0);
		ASSERT_TRUE(source.save(dir / "w.gif"));
		// Compared with our own reading of the GIF and not with the source, whose colours the
		// palette changes. If convert fails, the sizes differ and MaxDifference returns 1000.
		EXPECT_EQ(MaxDifference(MagickPixels(dir.nativeChild("w.gif")), Image::load(dir / "w.gif")), 0);
	}

	TEST_F(GDIPlusTest, AnimatedGIFLayoutAndFrames)
	{
		const std::vector<Image> frames = { Image(6, 4, Color(255, 0, 0)), Image(6, 4, Color(0, 0, 255)) };
		ASSERT_TRUE(GDIPlus().saveAnimatedGIF(dir / "two.gif", frames, 10));
		const std::vector<uint8> bytes = ReadFile(dir.nativeChild("two.gif"));
		EXPECT_EQ(CountOf(bytes, { 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0' }), 1u);
		// 6 bytes of signature, 7 of screen descriptor and 256 * 3 of palette put the first
		// extension at 781. It is 19 bytes long and ends with a loop count of 0, which means
		// endless.
		EXPECT_EQ(std::vector<uint8>(bytes.begin() + 781, bytes.begin() + 800),
			std::vector<uint8>({ 0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0 }));
		// 0x09 is disposal method 2 in bits 2 to 4 plus the transparency bit. The delay is 10
		// hundredths of a second, low byte first, and 0xFF is the transparent index.
		EXPECT_EQ(CountOf(bytes, { 0x21, 0xF9, 0x04, 0x09, 0x0A, 0x00, 0xFF, 0x00 }), 2u);
		// The same count for the shorter pattern shows that there is no control block with other
		// settings.
		EXPECT_EQ(CountOf(bytes, { 0x21, 0xF9 }), 2u);
		EXPECT_EQ(bytes.back(), 0x3B);
		// Together with the line before, this shows that the trailer is written once and not once
		// for each frame.
		EXPECT_NE(bytes[bytes.size() - 2], 0x3B);

		std::vector<Image> loaded;
		ASSERT_TRUE(GDIPlus().loadFrames(dir / "two.gif", loaded));
		ASSERT_EQ(loaded.size(), 2u);
		EXPECT_EQ(FirstDifference(loaded[0], frames[0]), -1);
		EXPECT_EQ(FirstDifference(loaded[1], frames[1]), -1);
		const std::vector<Image> theirs = MagickFrames(dir.nativeChild("two.gif"), 6, 4);
		ASSERT_EQ(theirs.size(), 2u);
		EXPECT_EQ(FirstDifference(theirs[1], frames[1]), -1);
	}

	TEST_F(GDIPlusTest, FailedWritesReturnFalseAndKeepTheOldFile)
	{
		dir.writeBytes("old.gif", "old animation");
		// An empty second frame ends the work.
		EXPECT_FALSE(GDIPlus().saveAnimatedGIF(dir / "old.gif", { Image(2, 2, Color(1, 2, 3)), Image() }, 5));
		EXPECT_FALSE(GDIPlus().saveAnimatedGIF(dir / "none.gif", { Image(2, 2, Color(1, 2, 3)), Image() }, 5));
		EXPECT_FALSE(GDIPlus().saveAnimatedGIF(dir / "none.gif", {}, 5));
		EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("none.gif")));
		EXPECT_EQ(dir.readBytes("old.gif"), "old animation");

		// GIF sides stop at 65535.
		const Image tooWide(65536, 1, Color(1, 2, 3));
		EXPECT_TRUE(GDIPlus().encodeGIF(tooWide).empty());
		EXPECT_FALSE(GDIPlus().saveGIF(dir / "old.gif", tooWide));
		EXPECT_FALSE(GDIPlus().saveAnimatedGIF(dir / "old.gif", { Image(2, 2, Color(1, 2, 3)), tooWide }, 5));
		EXPECT_EQ(dir.readBytes("old.gif"), "old animation");
	}

	TEST_F(GDIPlusTest, MissingEncodersAreReportedAndRefused)
	{
		struct Case { const char* mime; const char* warning; bool gif; };
		const Case cases[] = {
			{ "image/gif", "GDI+: GIF 画像に対応していません。", true },
			{ "image/tiff", "GDI+: TIFF 画像に対応していません。", false },
		};
		const Image image(3, 3, Color(9, 9, 9));
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.mime);
			// The encoder is hidden only while init runs and is restored before the calls below.
			// They must still refuse, so the component has to keep what init found.
			imaging::testing::HideEncoder(c.mime);
			CGDIPlus bridge;
			// A missing encoder gives a warning but does not make init fail, since the other
			// format still works.
			EXPECT_TRUE(bridge.init());
			imaging::testing::RestoreEncoders();
			EXPECT_TRUE(log.contains(c.warning)) << log.text();
			// In the GIF row the three GIF calls fail and the two TIFF calls succeed; in the TIFF
			// row it is the reverse.
			EXPECT_EQ(bridge.saveGIF(dir / "x.gif", image), !c.gif);
			EXPECT_EQ(bridge.encodeGIF(image).empty(), c.gif);
			EXPECT_EQ(bridge.saveAnimatedGIF(dir / "x.gif", { image }, 1), !c.gif);
			EXPECT_EQ(bridge.saveTIFF(dir / "x.tif", image), c.gif);
			EXPECT_EQ(bridge.encodeTIFF(image).empty(), !c.gif);
		}
	}

	TEST_F(GDIPlusTest, DamagedFilesGiveEmptyImages)
	{
		const Image source = PhotoLike(40, 30);
		ASSERT_TRUE(source.save(dir / "good.gif"));
		ASSERT_TRUE(source.save(dir / "good.tif"));
		for (const std::string name : { "good.gif", "good.tif" })
		{
			SCOPED_TRACE(name);
			const std::vector<uint8> bytes = ReadFile(dir.nativeChild(name));
			// Shows that the whole file loads, so the failures below come from the cut.
			ASSERT_TRUE(Image::load(dir / name));
			// Even with 95 percent of the bytes left the picture is incomplete, and it must be
			// refused instead of returned in part.
			for (const double keep : { 0.1, 0.5, 0.95 })
			{
				SCOPED_TRACE(keep);
				WriteFile(dir.nativeChild("cut-" + name), std::vector<uint8>(bytes.begin(), bytes.begin() + size_t(bytes.size() * keep)));
				EXPECT_FALSE(Image::load(dir / ("cut-" + name)));
				std::vector<Image> frames;
				EXPECT_FALSE(GDIPlus().loadFrames(dir / ("cut-" + name), frames));
			}
		}
		// A screen of 60000 x 60000 is refused before anything is allocated for it.
		std::vector<uint8> gif = ReadFile(dir.nativeChild("good.gif"));
		// Bytes 6 to 9 are the screen's width and height, low byte first: 0xEA60 is 60000. At four
		// bytes a pixel such a screen would take 14.4 GB.
		gif[6] = 0x60; gif[7] = 0xEA; gif[8] = 0x60; gif[9] = 0xEA;
		WriteFile(dir.nativeChild("huge.gif"), gif);
		EXPECT_FALSE(Image::load(dir / "huge.gif"));
		// A long side alone is no reason to refuse a page.
		ASSERT_TRUE(RunTool("convert -size 9000x2 xc:red " + Quote(dir.nativeChild("wide.tif"))));
		const Image wide = Image::load(dir / "wide.tif");
		ASSERT_EQ(wide.width(), 9000u);
		EXPECT_EQ(wide.data()[8999], Color(255, 0, 0));
	}

	// A page that cannot be read fails the whole file, with a line naming the page, instead of the
	// pages before it passing for all of it; the first page alone still loads.
	TEST_F(GDIPlusTest, TIFFPageThatCannotBeReadFailsLoadFrames)
	{
		ASSERT_TRUE(RunTool("convert -size 5x4 xc:red xc:blue xc:lime -compress none " + Quote(dir.nativeChild("pages.tif"))));
		const std::vector<uint8> good = ReadFile(dir.nativeChild("pages.tif"));
		struct Case { const char* name; uint32 page; bool cut; };
		// Pages count from 0, so 1 is the second page.
		const Case cases[] = { { "second page's strip past the end", 1, false }, { "third page's directory cut", 2, true } };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			std::vector<uint8> bytes = good;
			if (c.cut)
			{
				const size_t ifd = Directory(bytes, c.page);
				ASSERT_NE(ifd, 0u);
				// Keeps the entry count and 6 bytes of the first 12-byte entry. The first page has
				// to lie before the cut, as it is loaded at the end.
				bytes.resize(ifd + 8);
			}
			else
			{
				ASSERT_TRUE(BreakPage(bytes, c.page));
			}
			WriteFile(dir.nativeChild("broken.tif"), bytes);
			// Seven empty images serve as a mark: no page count here is 7, so an unchanged size
			// shows that the failed call left the vector alone.
			std::vector<Image> frames(7);
			const size_t before = log.count();
			EXPECT_FALSE(GDIPlus().loadFrames(dir / "broken.tif", frames));
			EXPECT_EQ(frames.size(), 7u);
			EXPECT_EQ(log.count(), before + 1);
			EXPECT_TRUE(log.contains("broken.tif")) << log.text();
			EXPECT_EQ(Image::load(dir / "broken.tif").data()[0], Color(255, 0, 0));
		}
	}

	// 16-bit pages with straight alpha are read as stored: every level agrees with ImageMagick's own
	// reading, where low alpha used to lose colour levels; strips and tiles alike.
	TEST_F(GDIPlusTest, SixteenBitTIFFWithAlphaMatchesImageMagick)
	{
		const uint32 w = 32, h = 20;
		std::vector<uint8> raw;
		std::vector<uint16> levels;
		for (uint32 y = 0; y < h; ++y)
		{
			for (uint32 x = 0; x < w; ++x)
			{
				// Alpha from 1 to a few hundred of 65535 on the left, up to opaque on the right.
				const uint32 a = x < w / 2 ? 1 + (x * h + y) * 9 : 65535 - y * 1000;
				const uint16 v[4] = { uint16(x * 2047 + y * 31), uint16(65535 - x * 1500 - y * 700), uint16(y * 3200 + 77), uint16(a) };
				for (const uint16 s : v)
				{
					levels.push_back(s);
					// High byte first, to match -endian MSB in the command; levels keeps the same
					// samples as numbers for the exact check.
					raw.push_back(uint8(s >> 8));
					raw.push_back(uint8(s));
				}
			}
		}
		WriteFile(dir.nativeChild("deep.rgba"), raw);
		// Raw RGBA has no header, so the size in the command must agree with w and h.
		const std::string source = "-size 32x20 -depth 16 -endian MSB rgba:" + Quote(dir.nativeChild("deep.rgba"));
		struct Case { const char* file; std::string options; };
		// The rows cover strips, tiles and a file without alpha. With 16 x 16 tiles the height of
		// 20 leaves the lower row of tiles only partly used.
		const Case cases[] = {
			{ "strips.tif", "-compress zip" },
			{ "tiles.tif", "-compress none -define tiff:tile-geometry=16x16" },
			{ "opaque.tif", "-alpha off -compress lzw" },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.file);
			ASSERT_TRUE(RunTool("convert " + source + " " + c.options + " -define tiff:alpha=unassociated " + Quote(dir.nativeChild(c.file))));
			const Image ours = Image::load(dir / c.file);
			ASSERT_EQ(ours.width(), w);
			const Image theirs = MagickPixels(dir.nativeChild(c.file));
			EXPECT_LE(MaxDifference(ours, theirs), 1);
			const bool opaque = std::string(c.file) == "opaque.tif";
			for (size_t i = 0; i < size_t(w) * h; ++i)
			{
				const Color p = ours.data()[i];
				// Rounds to the nearest 8-bit level, as 65535 = 255 * 257: 128 gives 0, 129 gives
				// 1 and 65535 gives 255. The sum is an int, so it does not wrap.
				const auto level = [&](const size_t k) { return uint8((levels[i * 4 + k] + 128) / 257); };
				// Stricter than the comparison above, which skips colour where both alphas are 0.
				// Here a pixel with 16-bit alpha 1, which becomes 0, must still keep its colour.
				ASSERT_EQ(p, Color(level(0), level(1), level(2), opaque ? 255 : level(3))) << i;
			}
		}
	}
}
