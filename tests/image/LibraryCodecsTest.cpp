// PNG, JPEG, JPEG 2000 and WebP: round trips, files made by other tools, files read back by
// ImageMagick, damaged input and failed encodes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <jpeglib.h>
#include "engine/base/BinaryReader.hpp"
#include "engine/image/LibraryCodecs.hpp"
#include "image/CodecTestSupport.hpp"
#include "image/ImageTestSupport.hpp"

namespace orx::test
{
	namespace
	{
		// Picks the reader by extension name, matched exactly. PNG is opened from its path, while
		// the others read through a BinaryReader, and a name other than png, jpg or jp2 goes to
		// the WebP reader, so a misspelt format in a case table shows up as a failed WebP decode.
		Image Decode(const std::string& format, const String& path)
		{
			if (format == "png")
			{
				return decodePNG(path);
			}
			BinaryReader reader(path);
			if (format == "jpg")
			{
				return decodeJPEG(reader);
			}
			if (format == "jp2")
			{
				return decodeJPEG2000(reader);
			}
			return decodeWebP(reader);
		}

		// The in-memory twin of Decode, with the same fall-through to WebP, so one damaged buffer
		// can be tried both ways and the results compared.
		Image DecodeBytes(const std::string& format, const std::vector<uint8>& bytes)
		{
			if (format == "png")
			{
				return decodePNGFromMemory(bytes);
			}
			if (format == "jpg")
			{
				return decodeJPEGFromMemory(bytes);
			}
			if (format == "jp2")
			{
				return decodeJPEG2000FromMemory(bytes);
			}
			return decodeWebPFromMemory(bytes);
		}

		// The meaning of setting depends on the format: ignored for PNG, cut to a whole quality
		// number for JPEG, a rate for JPEG 2000 where 0 means lossless, and a quality for WebP.
		// PNG's filter mask and WebP's mode are fixed here.
		bool Save(const std::string& format, const Image& image, const String& path, const double setting)
		{
			if (format == "png")
			{
				return savePNG(image, path, 248);
			}
			if (format == "jpg")
			{
				return saveJPEG(image, path, static_cast<int32>(setting));
			}
			if (format == "jp2")
			{
				return saveJPEG2000(image, path, setting);
			}
			return saveWebP(image, path, setting, 1);
		}

		// A PNG chunk with its length and CRC.
		std::vector<uint8> Chunk(const std::string& type, const std::vector<uint8>& payload)
		{
			std::vector<uint8> out;
			const uint32 n = static_cast<uint32>(payload.size());
			// Shifts of 24, 16, 8 and 0 write the most significant byte first, as PNG wants. The
			// length counts the payload alone, without type or CRC: 13 bytes of payload give 00 00
			// 00 0D.
			for (int s = 24; s >= 0; s -= 8)
			{
				out.push_back(static_cast<uint8>(n >> s));
			}
			out.insert(out.end(), type.begin(), type.end());
			out.insert(out.end(), payload.begin(), payload.end());
			const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
				payload.data(), static_cast<uInt>(payload.size()));
			for (int s = 24; s >= 0; s -= 8)
			{
				out.push_back(static_cast<uint8>(crc >> s));
			}
			return out;
		}

		// For example 100000, which is 0x000186A0, becomes 00 01 86 A0.
		std::vector<uint8> BigEndian32(const uint32 v)
		{
			return { uint8(v >> 24), uint8(v >> 16), uint8(v >> 8), uint8(v) };
		}

		// The highest resident size the process has reached so far, which Linux reports in KiB. It
		// never goes down, so the difference of two readings shows only growth beyond the earlier
		// peak, and a check must take its first reading just before the call it measures.
		long PeakKiB()
		{
			rusage usage{};
			getrusage(RUSAGE_SELF, &usage);
			return usage.ru_maxrss;
		}

		// The quadrant colours of the large JPEG: top left, top right, bottom left, bottom right.
		constexpr uint8 Quadrants[4][3] = { { 200, 30, 30 }, { 30, 200, 30 }, { 30, 30, 200 }, { 220, 220, 40 } };

		// A width x height JPEG of four flat quadrants, written row by row from one row buffer, so
		// that making it takes next to no memory.
		bool WriteQuadrantJPEG(const std::string& path, const uint32 width, const uint32 height)
		{
			FILE* file = std::fopen(path.c_str(), "wb");
			if (!file)
			{
				return false;
			}
			jpeg_compress_struct info{};
			jpeg_error_mgr errors{};
			// The error manager has to be in place before jpeg_create_compress, because that call
			// already reports its own errors through it.
			info.err = jpeg_std_error(&errors);
			jpeg_create_compress(&info);
			jpeg_stdio_dest(&info, file);
			info.image_width = width;
			info.image_height = height;
			info.input_components = 3;
			// The input colour space must be set before jpeg_set_defaults, which chooses the
			// file's colour space and component layout from it.
			info.in_color_space = JCS_RGB;
			jpeg_set_defaults(&info);
			jpeg_set_quality(&info, 75, TRUE);
			info.dct_method = JDCT_IFAST;
			jpeg_start_compress(&info, TRUE);
			// Two rows are all the picture needs: one for the top half and one for the bottom
			// half, each repeated for every line of its half.
			std::vector<uint8> rows[2] = { std::vector<uint8>(size_t(width) * 3), std::vector<uint8>(size_t(width) * 3) };
			for (uint32 half = 0; half < 2; ++half)
			{
				for (uint32 x = 0; x < width; ++x)
				{
					// The comparison adds 0 or 1 to half * 2, which gives the quadrant's index:
					// the right side of the bottom half is 1 * 2 + 1 = 3.
					std::copy(Quadrants[half * 2 + (x >= width / 2)], Quadrants[half * 2 + (x >= width / 2)] + 3, &rows[half][size_t(x) * 3]);
				}
			}
			for (uint32 y = 0; y < height; ++y)
			{
				JSAMPROW row = rows[y >= height / 2].data();
				jpeg_write_scanlines(&info, &row, 1);
			}
			// Finishing writes out the remaining coded data and the end marker, so it has to come
			// before the compressor is destroyed and the file closed.
			jpeg_finish_compress(&info);
			jpeg_destroy_compress(&info);
			// Closing flushes what stdio still holds, so a full disk can surface only here; the
			// result is therefore part of the answer.
			return std::fclose(file) == 0;
		}
	}

	TEST(LibraryCodecs, RoundTripsThroughEveryWriter)
	{
		// alphaTolerance -1: the format loads opaque.
		struct Case { const char* name; std::string format; double setting; int alphaTolerance; double minPSNR; };
		// A minimum of 100 stands for an exact copy, the same value the tiny images below must
		// reach. The lossy entries get lower floors, and the JPEG 2000 entry at rate 10 may also
		// move alpha by up to 8 steps.
		const Case cases[] = {
			{ "png is exact with alpha", "png", 0, 0, 100.0 },
			{ "webp lossless is exact with alpha", "webp", 100.0, 0, 100.0 },
			{ "webp lossy keeps alpha", "webp", 90.0, 0, 30.0 },
			{ "jpeg quality 90", "jpg", 90, -1, 32.0 },
			{ "jpeg quality 20 still close", "jpg", 20, -1, 24.0 },
			{ "jpeg 2000 rate 10 keeps alpha closely", "jp2", 10.0, 8, 32.0 },
			{ "jpeg 2000 rate 0 is lossless", "jp2", 0.0, 0, 100.0 },
		};
		// Sides of 1, 2, 3, 5 and 31 run out of halvings early; a side of 1 cannot be halved at
		// all.
		const Image tiny[] = { Image(1, 1, Color(10, 20, 30)), PhotoLike(5, 3), PhotoLike(31, 2) };
		TempDir small;
		for (const Image& image : tiny)
		{
			// Small sides need fewer wavelet levels than the library's default.
			SCOPED_TRACE(image.width());
			ASSERT_TRUE(saveJPEG2000(image, small / "tiny.jp2", 0.0));
			BinaryReader reader(small / "tiny.jp2");
			EXPECT_EQ(PSNR(image, decodeJPEG2000(reader)), 100.0);
		}
		TempDir dir;
		// Neither side is a multiple of 8 (67 = 8 * 8 + 3 and 45 = 5 * 8 + 5), so the block-based
		// JPEG writer has to pad the last blocks and the reader has to crop them again.
		const Image source = PhotoLike(67, 45, true);
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const String path = dir / ("round." + c.format);
			ASSERT_TRUE(Save(c.format, source, path, c.setting));
			const Image back = Decode(c.format, path);
			// The sizes must stop the test when they differ, since the loop below uses one index
			// for both images and would otherwise run past the smaller one.
			ASSERT_EQ(back.width(), source.width());
			ASSERT_EQ(back.height(), source.height());
			EXPECT_GE(PSNR(source, back), c.minPSNR);
			for (size_t i = 0; i < size_t(back.width()) * back.height(); ++i)
			{
				// The opaque formats need a branch of their own: an absolute difference can never
				// be at most -1.
				if (c.alphaTolerance < 0)
				{
					ASSERT_EQ(back.data()[i].a, 255) << "pixel " << i;
				}
				else
				{
					ASSERT_LE(std::abs(back.data()[i].a - source.data()[i].a), c.alphaTolerance) << "pixel " << i;
				}
			}
		}
	}

	TEST(LibraryCodecs, EncodePNGInMemoryMatchesTheFileAndEveryFilterMask)
	{
		TempDir dir;
		const Image source = PhotoLike(40, 30, true);
		// The first five masks each allow a single libpng row filter, and 248 is their sum, 0x08 +
		// 0x10 + 0x20 + 0x40 + 0x80. Filters change how the rows are stored, not the pixels, so
		// each result must decode to exactly the source.
		for (const int32 mask : { 0x08, 0x10, 0x20, 0x40, 0x80, 248 })
		{
			SCOPED_TRACE(mask);
			const std::vector<uint8> bytes = encodePNG(source, mask);
			ASSERT_FALSE(bytes.empty());
			EXPECT_EQ(MaxDifference(decodePNGFromMemory(bytes), source), 0);
		}
		// The directory is fresh, so the writer must create a and a/b itself. The next check
		// compares whole files, which holds only while saving and in-memory encoding share the
		// same settings and the output is repeatable.
		ASSERT_TRUE(savePNG(source, dir / "a/b/deep.png", 248));
		EXPECT_EQ(ReadFile(dir.nativeChild("a/b/deep.png")), encodePNG(source, 248));
	}

	TEST(LibraryCodecs, JPEGQualityIsClampedAndAlphaIgnored)
	{
		const Image source = PhotoLike(32, 32, true);
		const std::vector<uint8> low = encodeJPEG(source, 0);
		const std::vector<uint8> high = encodeJPEG(source, 100);
		ASSERT_FALSE(low.empty());
		ASSERT_FALSE(high.empty());
		// Without this the clamping checks below would prove little: an encoder that ignored
		// quality altogether would also give equal bytes for -5 and 0.
		EXPECT_NE(low, high);
		EXPECT_EQ(encodeJPEG(source, -5), low);
		EXPECT_EQ(encodeJPEG(source, 150), high);
		const Image back = decodeJPEGFromMemory(high);
		ASSERT_EQ(back.width(), 32u);
		for (size_t i = 0; i < 32 * 32; ++i)
		{
			ASSERT_EQ(back.data()[i].a, 255);
		}
	}

	TEST(LibraryCodecs, WebPQualityHundredIsLosslessAndBelowIsLossy)
	{
		TempDir dir;
		const Image source = PhotoLike(20, 20);
		struct Case { double quality; const char* chunk; };
		// 99.9 probes just under the switch to lossless, and 250 shows that values above the range
		// act like 100.
		for (const Case c : { Case{ 100.0, "VP8L" }, Case{ 99.9, "VP8 " }, Case{ 250.0, "VP8L" } })
		{
			SCOPED_TRACE(c.quality);
			ASSERT_TRUE(saveWebP(source, dir / "q.webp", c.quality, 1));
			const std::vector<uint8> bytes = ReadFile(dir.nativeChild("q.webp"));
			ASSERT_GE(bytes.size(), 16u);
			// A WebP file opens with RIFF, a four-byte size and WEBP, so the first chunk's name is
			// at bytes 12 to 15. VP8L marks lossless data and VP8 with a trailing space lossy
			// data. A lossy picture with alpha would start with VP8X instead, which is why this
			// source is made without it.
			EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), c.chunk);
		}
	}

	TEST(LibraryCodecs, WebPMethodModesAllWriteDecodableFiles)
	{
		TempDir dir;
		const Image source = PhotoLike(48, 32);
		for (const int32 mode : { 0, 1, 2, 3, 7 })
		{
			SCOPED_TRACE(mode);
			ASSERT_TRUE(saveWebP(source, dir / "m.webp", 80.0, mode));
			// The reader lives for one pass only, as the next pass writes the same file name
			// again.
			BinaryReader reader(dir / "m.webp");
			EXPECT_GE(PSNR(decodeWebP(reader), source), 30.0);
		}
	}

	// Files written by ImageMagick and the libraries' own tools read like ImageMagick reads them.
	TEST(LibraryCodecs, FilesFromOtherToolsLoad)
	{
		struct Case { const char* name; std::string file; std::string command; int tolerance; };
		// The tolerance is the gap allowed between this decoder and ImageMagick on the same file,
		// not the loss against the original picture. That is why a lossy WebP can demand 0, while
		// JPEG gets 3 and 16-bit PNG gets 1 for the rounding down to 8 bits.
		const Case cases[] = {
			{ "palette with transparency", "pal.png",
				"convert -size 9x5 xc:red -fill 'rgba(0,0,255,0)' -draw 'point 1,1' -fill lime -draw 'point 3,2' -strip PNG8:{}", 0 },
			{ "grey with transparency", "greyt.png",
				"convert -size 16x3 gradient:black-white -transparent black -strip -define png:color-type=0 -define png:bit-depth=8 {}", 0 },
			{ "grey 1-bit", "grey1.png",
				"convert -size 12x3 pattern:checkerboard -strip -define png:color-type=0 -define png:bit-depth=1 {}", 0 },
			{ "grey and alpha", "greya.png",
				"convert -size 10x10 gradient:white-black -alpha copy -depth 8 -strip -define png:color-type=4 {}", 0 },
			{ "16-bit rgb", "deep.png", "convert -size 20x20 gradient:red-blue -depth 16 -strip PNG48:{}", 1 },
			{ "16-bit rgba", "deepa.png",
				"convert -size 20x20 gradient:red-blue -alpha set -channel A -evaluate set 40% +channel -depth 16 -strip PNG64:{}", 1 },
			{ "interlaced", "adam7.png", "convert -size 33x17 -seed 3 plasma: -depth 8 -interlace PNG -strip {}", 0 },
			{ "baseline jpeg", "base.jpg", "convert -size 40x24 -seed 4 plasma: -quality 92 {}", 3 },
			{ "progressive jpeg", "prog.jpg", "convert -size 40x24 -seed 4 plasma: -interlace JPEG -quality 92 {}", 3 },
			{ "grey jpeg", "grey.jpg", "convert -size 40x24 gradient:black-white -colorspace Gray -quality 92 {}", 3 },
			{ "4:4:4 jpeg", "full.jpg", "convert -size 17x9 -seed 5 plasma: -sampling-factor 1x1 -quality 95 {}", 3 },
			{ "lossy webp", "lossy.webp", "convert -size 30x20 -seed 6 plasma: -depth 8 src6.png && cwebp -quiet -q 80 src6.png -o {}", 0 },
			{ "lossy webp with alpha", "lossya.webp",
				"convert -size 30x20 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel -depth 8 src7.png && cwebp -quiet -q 80 src7.png -o {}", 0 },
			{ "lossless webp", "lossless.webp",
				"convert -size 30x20 -seed 8 plasma: -alpha set -channel A -fx 'j/h' +channel -depth 8 src8.png && cwebp -quiet -lossless src8.png -o {}", 0 },
			{ "jpeg 2000 lossless", "lossless.jp2",
				"convert -size 31x19 -seed 9 plasma: -depth 8 -strip src9.png && opj_compress -n 3 -i src9.png -o {}", 0 },
			{ "jpeg 2000 grey", "grey.jp2",
				"convert -size 31x19 gradient:black-white -colorspace Gray -depth 8 src10.pgm && opj_compress -n 3 -i src10.pgm -o {}", 0 },
			{ "jpeg 2000 lossy", "lossy.jp2",
				"convert -size 31x19 -seed 11 plasma: -depth 8 -strip src11.png && opj_compress -n 3 -r 20 -i src11.png -o {}", 1 },
		};
		TempDir dir;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			std::string command = c.command;
			// Each pass swaps one placeholder for the quoted path of the output file, until none
			// is left. A path that itself contained the placeholder would keep the loop going
			// forever.
			for (size_t at; (at = command.find("{}")) != std::string::npos;)
			{
				command.replace(at, 2, Quote(dir.nativeChild(c.file)));
			}
			// The command runs inside the temporary directory because several cases leave
			// intermediate pictures under relative names such as src6.png.
			ASSERT_TRUE(RunTool("cd " + Quote(dir.native()) + " && " + command)) << command;
			const Image expected = MagickPixels(dir.nativeChild(c.file));
			ASSERT_TRUE(expected);
			// The extension selects the decoder, so lossless.jp2 gives jp2; new cases must use one
			// of the names Decode knows.
			const std::string format = c.file.substr(c.file.rfind('.') + 1);
			const Image loaded = Decode(format, dir / c.file);
			ASSERT_EQ(loaded.width(), expected.width());
			ASSERT_EQ(loaded.height(), expected.height());
			EXPECT_LE(MaxDifference(loaded, expected), c.tolerance);
		}
	}

	TEST(LibraryCodecs, SpecialPNGContent)
	{
		TempDir dir;
		// 1-bit grey: only 0 and 255, opaque.
		ASSERT_TRUE(RunTool("convert -size 8x2 pattern:gray50 -strip -define png:color-type=0 -define png:bit-depth=1 "
			+ Quote(dir.nativeChild("bits.png"))));
		const Image bits = decodePNG(dir / "bits.png");
		ASSERT_EQ(bits.width(), 8u);
		bool sawBlack = false, sawWhite = false;
		for (size_t i = 0; i < 16; ++i)
		{
			const Color p = bits.data()[i];
			// A single-bit sample has to be stretched to the full range: a white pixel left at its
			// stored 1 would fail here.
			ASSERT_TRUE(p.r == p.g && p.g == p.b && (p.r == 0 || p.r == 255)) << i;
			ASSERT_EQ(p.a, 255);
			sawBlack |= p.r == 0;
			sawWhite |= p.r == 255;
		}
		// Both colours must turn up, or an image decoded as all black would pass the loop above.
		EXPECT_TRUE(sawBlack && sawWhite);

		// A gAMA chunk is applied against a screen gamma of 2.2; without it the bytes stay as stored.
		const Image grey(1, 1, Color(128, 64, 200, 255));
		std::vector<uint8> plain = encodePNG(grey, 248);
		EXPECT_EQ(decodePNGFromMemory(plain).data()[0], Color(128, 64, 200, 255));
		std::vector<uint8> linear = plain;
		// gAMA stores the gamma times 100000, so this value means 1.0, which is linear light.
		const std::vector<uint8> gamma = Chunk("gAMA", BigEndian32(100000));
		// The chunk must come before the image data. The offset skips the 8-byte signature and the
		// 25 bytes of IHDR: 4 of length, 4 of type, 13 of payload and 4 of CRC.
		linear.insert(linear.begin() + 8 + 25, gamma.begin(), gamma.end());
		const Image corrected = decodePNGFromMemory(linear);
		ASSERT_TRUE(corrected);
		// Worked out, 128 / 255 is about 0.502, raised to 1 / 2.2 it is about 0.731, and times 255
		// about 186.4. Uncorrected red would stay at 128, far outside the margin. Alpha is not a
		// light value and must stay at 255.
		EXPECT_NEAR(corrected.data()[0].r, 255.0 * std::pow(128 / 255.0, 1 / 2.2), 1.5);
		EXPECT_EQ(corrected.data()[0].a, 255);
	}

	TEST(LibraryCodecs, TwelveBitJPEG2000RoundsTheHighestDroppedBit)
	{
		TempDir dir;
		// A 2 x 1 PGM of maximum 4095 holding 0x7F8 and 0x7F7, made lossless into 12-bit JPEG 2000.
		std::vector<uint8> pgm = { 'P', '5', '\n', '2', ' ', '1', '\n', '4', '0', '9', '5', '\n', 0x07, 0xF8, 0x07, 0xF7 };
		// A PGM whose maximum is above 255 stores each sample in two bytes, high byte first, so
		// the last four bytes are the two pixels.
		WriteFile(dir.nativeChild("twelve.pgm"), pgm);
		ASSERT_TRUE(RunTool("opj_compress -n 1 -i " + Quote(dir.nativeChild("twelve.pgm")) + " -o " + Quote(dir.nativeChild("twelve.jp2"))));
		BinaryReader reader(dir / "twelve.jp2");
		const Image image = decodeJPEG2000(reader);
		ASSERT_EQ(image.width(), 2u);
		// Going from 12 to 8 bits drops four. 0x7F8 keeps 0x7F and its highest dropped bit is set,
		// so it rounds up to 128; 0x7F7 also keeps 0x7F, but that bit is clear, so it stays at
		// 127.
		EXPECT_EQ(image.data()[0], Color(128, 128, 128, 255));
		EXPECT_EQ(image.data()[1], Color(127, 127, 127, 255));
	}

	TEST(LibraryCodecs, SubsampledJPEG2000StaysInsideTheComponents)
	{
		TempDir dir;
		ASSERT_TRUE(RunTool("cd " + Quote(dir.native()) + " && convert -size 24x16 -seed 2 plasma: -depth 8 -strip s.ppm"
			" && opj_compress -n 2 -i s.ppm -o s.jp2 -s 2,2"));
		BinaryReader reader(dir / "s.jp2");
		const Image image = decodeJPEG2000(reader);
		ASSERT_TRUE(image);
		// The source's 24 x 16 pixels are the samples of every component, each subsampled by 2 on a
		// reference grid of 47 x 31; the image covers the grid with the samples stretched over it.
		const Image samples = MagickPixels(dir.nativeChild("s.ppm"));
		ASSERT_EQ(samples.width(), 24u);
		// The grid ends at the last sample, not a full step after it: (24 - 1) * 2 + 1 = 47 and
		// (16 - 1) * 2 + 1 = 31.
		ASSERT_EQ(image.width(), 47u);
		ASSERT_EQ(image.height(), 31u);
		for (uint32 y = 0; y < image.height(); ++y)
		{
			for (uint32 x = 0; x < image.width(); ++x)
			{
				// Whole-number division picks the nearest sample at or before the position:
				// columns 0 and 1 take sample 0, column 2 takes 48 / 47 = 1, and column 46 takes
				// 1104 / 47 = 23, the last one. The row must be rounded down before it is
				// multiplied by the width of 24, hence the brackets.
				const Color expected = samples.data()[(y * 16 / 31) * 24 + x * 24 / 47];
				ASSERT_EQ(image.data()[y * image.width() + x], expected) << x << "," << y;
			}
		}
	}

	TEST(LibraryCodecs, OversizedWebPIsRefusedBeforeDecoding)
	{
		TempDir dir;
		// The two widths stand on either side of the reading limit: 9000 is over it, and 8192 is
		// the largest that still loads.
		ASSERT_TRUE(RunTool("cd " + Quote(dir.native()) + " && convert -size 9000x10 xc:red wide.png && cwebp -quiet -lossless wide.png -o wide.webp"
			" && convert -size 8192x2 xc:blue edge.png && cwebp -quiet -lossless edge.png -o edge.webp"));
		BinaryReader wide(dir / "wide.webp");
		EXPECT_FALSE(decodeWebP(wide));
		BinaryReader edge(dir / "edge.webp");
		const Image fits = decodeWebP(edge);
		EXPECT_EQ(fits.width(), 8192u);
		EXPECT_EQ(fits.data()[8191], Color(0, 0, 255, 255));
	}

	// Files the engine writes read back in ImageMagick with the pixels the engine reads.
	TEST(LibraryCodecs, WrittenFilesOpenInImageMagick)
	{
		struct Case { const char* name; std::string format; double setting; int tolerance; };
		const Case cases[] = {
			{ "png", "png", 0, 0 },
			{ "jpeg", "jpg", 90, 3 },
			{ "webp lossless", "webp", 100.0, 0 },
			{ "webp lossy", "webp", 95.0, 0 },
			{ "jpeg 2000", "jp2", 10.0, 1 },
		};
		TempDir dir;
		const Image source = PhotoLike(35, 21, true);
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// The distance from the start of the table is the case's index, which keeps the two
			// WebP outputs apart as out-2.webp and out-3.webp. It relies on the loop taking its
			// cases by reference.
			const std::string name = std::string("out-") + std::to_string(&c - cases) + "." + c.format;
			ASSERT_TRUE(Save(c.format, source, dir / name, c.setting));
			const Image ours = Decode(c.format, dir / name);
			Image theirs = MagickPixels(dir.nativeChild(name));
			ASSERT_TRUE(theirs);
			EXPECT_LE(MaxDifference(ours, theirs), c.tolerance);
		}
	}

	TEST(LibraryCodecs, DamagedInputGivesAnEmptyImage)
	{
		const Image source = PhotoLike(64, 48);
		TempDir dir;
		ASSERT_TRUE(saveJPEG2000(source, dir / "good.jp2", 10.0));
		ASSERT_TRUE(saveWebP(source, dir / "good.webp", 80.0, 1));
		std::map<std::string, std::vector<uint8>> good = {
			{ "png", encodePNG(source, 248) },
			{ "jpg", encodeJPEG(source, 90) },
			{ "jp2", ReadFile(dir.nativeChild("good.jp2")) },
			{ "webp", ReadFile(dir.nativeChild("good.webp")) },
		};
		for (auto& [format, bytes] : good)
		{
			SCOPED_TRACE(format);
			ASSERT_GT(bytes.size(), 200u);
			// The undamaged bytes must decode first, otherwise the refusals below could come from
			// a bad sample and not from the damage.
			ASSERT_TRUE(DecodeBytes(format, bytes));
			EXPECT_FALSE(DecodeBytes(format, {}));
			// The cuts run from inside the headers to near the end of the data. More than 200
			// bytes are required above, so even the shortest cut keeps at least 4 and differs from
			// the empty case.
			for (const double keep : { 0.02, 0.3, 0.6, 0.9 })
			{
				SCOPED_TRACE(keep);
				std::vector<uint8> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() * keep));
				EXPECT_FALSE(DecodeBytes(format, cut));
				WriteFile(dir.nativeChild("cut." + format), cut);
				EXPECT_FALSE(Decode(format, dir / ("cut." + format)));
			}
			std::vector<uint8> garbage = bytes;
			for (size_t i = garbage.size() / 3; i < garbage.size(); i += 7)
			{
				// XOR with a nonzero value is sure to change the byte. The first third of the file
				// is left as it was.
				garbage[i] ^= 0x5A;
			}
			// Corrupt data may still decode to something, but only to an image of the header's size.
			const Image damaged = DecodeBytes(format, garbage);
			if (damaged)
			{
				EXPECT_EQ(damaged.width(), 64u);
				EXPECT_EQ(damaged.height(), 48u);
			}
		}
	}

	TEST(LibraryCodecs, HeadersWithHugeSidesAreRefused)
	{
		// PNG: a valid IHDR claiming 100000 x 100000 followed by nothing useful.
		std::vector<uint8> png = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
		std::vector<uint8> ihdr = BigEndian32(100000);
		const std::vector<uint8> h = BigEndian32(100000);
		ihdr.insert(ihdr.end(), h.begin(), h.end());
		// Bit depth 8, colour type 6 for RGBA, then default compression, default filtering and no
		// interlacing. With the two sides this makes the 13 bytes IHDR must have.
		ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 });
		const std::vector<uint8> chunk = Chunk("IHDR", ihdr);
		png.insert(png.end(), chunk.begin(), chunk.end());
		const std::vector<uint8> end = Chunk("IEND", {});
		png.insert(png.end(), end.begin(), end.end());
		EXPECT_FALSE(decodePNGFromMemory(png));

		// JPEG: a real file whose frame header is patched to 60000 x 60000.
		std::vector<uint8> jpeg = encodeJPEG(PhotoLike(16, 16), 80);
		for (size_t i = 0; i + 8 < jpeg.size(); ++i)
		{
			// FF C0 opens a baseline frame header. Two bytes of length and one of precision
			// follow, so the height is at offsets 5 and 6 and the width at 7 and 8; 0xEA60 is
			// 60000. The loop bound keeps the last write inside the buffer.
			if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
			{
				jpeg[i + 5] = 0xEA; jpeg[i + 6] = 0x60; jpeg[i + 7] = 0xEA; jpeg[i + 8] = 0x60;
				break;
			}
		}
		EXPECT_FALSE(decodeJPEGFromMemory(jpeg));

		// 16384 x 16384 fits the pixel budget, but a file of a few hundred bytes cannot code that many
		// blocks: refused before its gigabyte is taken.
		for (size_t i = 0; i + 8 < jpeg.size(); ++i)
		{
			if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
			{
				// Overwrites the sides patched in above, as the same buffer is used again; 0x4000
				// is 16384.
				jpeg[i + 5] = 0x40; jpeg[i + 6] = 0x00; jpeg[i + 7] = 0x40; jpeg[i + 8] = 0x00;
				break;
			}
		}
		ASSERT_LT(jpeg.size(), 2000u);
		const long peakBefore = PeakKiB();
		EXPECT_FALSE(decodeJPEGFromMemory(jpeg));
		// The limit is 64 MiB, while the pixels at four bytes each would take 1 GiB, so an early
		// allocation that gets touched stands out clearly.
		EXPECT_LT(PeakKiB() - peakBefore, 64 * 1024);
	}

	// Sides above 8192 load in PNG and JPEG: a 9000 x 600 panorama and a 12000 x 8000 photo.
	TEST(LibraryCodecs, PicturesWiderThan8192Load)
	{
		TempDir dir;
		Image panorama(9000, 600);
		for (uint32 y = 0; y < 600; ++y)
		{
			for (uint32 x = 0; x < 9000; ++x)
			{
				// Each pixel is unique, so a shifted or repeated row cannot go unnoticed. Red and
				// green hold the low and high byte of x: 8999 gives 39 and 35. Blue repeats after
				// 256 rows, but alpha repeats after 200, so rows 0 and 256 still differ in alpha,
				// 255 against 199.
				panorama.data()[size_t(y) * 9000 + x] = Color(uint8(x), uint8(x >> 8), uint8(y), uint8(255 - y % 200));
			}
		}
		ASSERT_TRUE(panorama.save(dir / "panorama.png"));
		EXPECT_EQ(FirstDifference(Image::load(dir / "panorama.png"), panorama), -1);

		ASSERT_TRUE(WriteQuadrantJPEG(dir.nativeChild("photo.jpg"), 12000, 8000));
		const Image photo = Image::load(dir / "photo.jpg");
		ASSERT_EQ(photo.width(), 12000u);
		ASSERT_EQ(photo.height(), 8000u);
		// Listed in the order of Quadrants, as x and y. The first three are quadrant centres; the
		// last is the picture's final pixel, which shows that decoding reached the end.
		const uint32 probes[4][2] = { { 3000, 2000 }, { 9000, 2000 }, { 3000, 6000 }, { 11999, 7999 } };
		for (uint32 q = 0; q < 4; ++q)
		{
			SCOPED_TRACE(q);
			const Color p = photo.data()[size_t(probes[q][1]) * 12000 + probes[q][0]];
			EXPECT_NEAR(p.r, Quadrants[q][0], 6);
			EXPECT_NEAR(p.g, Quadrants[q][1], 6);
			EXPECT_NEAR(p.b, Quadrants[q][2], 6);
			EXPECT_EQ(p.a, 255);
		}
	}

	// The fourth component of a JPEG 2000 file is its alpha, whoever wrote the file.
	TEST(LibraryCodecs, JPEG2000KeepsItsAlpha)
	{
		TempDir dir;
		Image source(6, 4);
		for (uint32 i = 0; i < 24; ++i)
		{
			// The index stops at 23, so no channel wraps: the largest values are 230, 200, 69 and
			// 253. The first pixel has alpha 0 but a green of 200, so colour under full
			// transparency has to survive too.
			source.data()[i] = Color(uint8(i * 10), uint8(200 - i * 5), uint8(i * 3), uint8(i * 11));
		}
		ASSERT_TRUE(saveJPEG2000(source, dir / "ours.jp2", 0.0));
		BinaryReader ours(dir / "ours.jp2");
		EXPECT_LE(MaxDifference(decodeJPEG2000(ours), source), 1);

		// The pixels are dumped as they lie in memory, which must be r, g, b, a for the rgba:
		// reader. Raw data has no header, so the command has to state size and depth.
		std::vector<uint8> raw(reinterpret_cast<const uint8*>(source.data()), reinterpret_cast<const uint8*>(source.data()) + source.sizeBytes());
		WriteFile(dir.nativeChild("a.rgba"), raw);
		ASSERT_TRUE(RunTool("convert -size 6x4 -depth 8 rgba:" + Quote(dir.nativeChild("a.rgba")) + " -quality 0 "
			+ Quote(dir.nativeChild("theirs.jp2"))));
		BinaryReader theirs(dir / "theirs.jp2");
		const Image loaded = decodeJPEG2000(theirs);
		EXPECT_LE(MaxDifference(loaded, source), 1);
		EXPECT_LE(MaxDifference(loaded, MagickPixels(dir.nativeChild("theirs.jp2"))), 0);
	}

	// A failed encode returns false and leaves the file that was there, with nothing beside it.
	TEST(LibraryCodecs, FailedEncodeKeepsTheExistingFile)
	{
		struct Case { const char* name; std::string format; Image image; double setting; };
		// Each library refuses these sides: WebP above 16383, TurboJPEG above 65535, libpng above 1000000.
		const Case cases[] = {
			{ "webp too wide", "webp", Image(16384, 1, Color(1, 2, 3)), 80.0 },
			{ "jpeg too wide", "jpg", Image(70000, 1, Color(1, 2, 3)), 90 },
			{ "png too wide", "png", Image(1000001, 1, Color(1, 2, 3)), 0 },
			{ "empty image", "jp2", Image(), 10.0 },
		};
		TempDir dir;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const std::string name = "keep." + c.format;
			// The old contents go in first, so that both a truncated and a replaced file would be
			// noticed after the refused save.
			dir.writeBytes(name, "previous contents");
			EXPECT_FALSE(Save(c.format, c.image, dir / name, c.setting));
			EXPECT_EQ(dir.readBytes(name), "previous contents");
			EXPECT_FALSE(std::filesystem::exists(dir.nativeChild(name + ".part")));
		}
		EXPECT_TRUE(encodeJPEG(Image(70000, 1, Color(1, 2, 3)), 90).empty());
		EXPECT_TRUE(encodePNG(Image(), 248).empty());
	}

	// Whichever library reader refused a file, Image::load says nothing in the default log; at the
	// debug output level it names the file once. A valid WebP too wide to read is refused alike.
	TEST(LibraryCodecs, DamagedFilesThroughImageLoadAreRefusedSilently)
	{
		LogCapture log;
		const Image source = PhotoLike(40, 30);
		TempDir dir;
		ASSERT_TRUE(saveJPEG2000(source, dir / "good.jp2", 10.0));
		ASSERT_TRUE(saveWebP(source, dir / "good.webp", 80.0, 1));
		ASSERT_TRUE(OrvexEngine::GetGDIPlus()->init());
		ASSERT_TRUE(source.save(dir / "good.gif"));
		ASSERT_TRUE(source.save(dir / "good.tif"));
		const std::map<std::string, std::vector<uint8>> good = {
			{ "png", encodePNG(source, 248) },
			{ "jpg", encodeJPEG(source, 90) },
			{ "jp2", ReadFile(dir.nativeChild("good.jp2")) },
			{ "webp", ReadFile(dir.nativeChild("good.webp")) },
			{ "gif", ReadFile(dir.nativeChild("good.gif")) },
			{ "tif", ReadFile(dir.nativeChild("good.tif")) },
		};
		for (const auto& [format, bytes] : good)
		{
			SCOPED_TRACE(format);
			ASSERT_GT(bytes.size(), 64u);
			const std::vector<uint8> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 3));
			WriteFile(dir.nativeChild("cut." + format), cut);
		}
		// 9000 is within what the WebP writer accepts but above the 8192 the reader allows, so
		// this file is intact and still refused.
		ASSERT_TRUE(saveWebP(PhotoLike(9000, 10), dir / "wide.webp", 80.0, 0));
		for (const std::string file : { "cut.png", "cut.jpg", "cut.jp2", "cut.webp", "cut.gif", "cut.tif", "wide.webp" })
		{
			SCOPED_TRACE(file);
			const size_t before = log.count();
			EXPECT_FALSE(Image::load(dir / file));
			EXPECT_EQ(log.count(), before) << log.text();
			OrvexEngine::GetLogger()->setOutputLevel(2);
			EXPECT_FALSE(Image::load(dir / file));
			// The level must go back before the next file, whose first load is expected to log
			// nothing. The count is taken once per file, so exactly one more entry after both
			// loads means the first added none.
			OrvexEngine::GetLogger()->setOutputLevel(1);
			EXPECT_EQ(log.count(), before + 1) << log.text();
			EXPECT_EQ(log.last().rfind("[debug]", 0), 0u) << log.last();
			EXPECT_NE(log.last().find("ファイル\"" + dir.nativeChild(file) + "\""), std::string::npos) << log.last();
		}
	}

	// A text chunk whose length claims nearly 2 GB of a 118-byte file: refused before libpng takes
	// the memory for it. The file: signature, IHDR, a gAMA chunk with a damaged CRC, then the
	// text chunk's header and the little that follows it.
	TEST(LibraryCodecs, PNGChunkLongerThanTheFileTakesNoMemory)
	{
		const std::vector<uint8> png = {
			0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,
			0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x10,
			0x08, 0x03, 0x00, 0x00, 0x00, 0x3B, 0xFA, 0x4F, 0xA7,
			0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4D, 0x41, 0x00, 0x00, 0xB1, 0x8F, 0x0A, 0xFA, 0x00, 0x00,
			0x76, 0x00, 0x00, 0x25, 0x74, 0x45, 0x58, 0x74,
			0x64, 0x61, 0x74, 0x65, 0x2E, 0x63, 0x72, 0x65, 0x61, 0x74, 0x65, 0x00, 0x32, 0xFF, 0xFF, 0x5F,
			0xF0, 0x00, 0x02, 0x76, 0x40, 0x45, 0x07, 0xEE, 0x0C, 0x0F, 0x15, 0x04, 0x3A, 0x5E, 0x15, 0x12,
			0x3E, 0x00, 0x00, 0x00, 0x0E, 0xC4, 0x30, 0x08, 0x03, 0x40, 0x1A, 0x74, 0x45, 0x58, 0x74, 0x64,
			0x61, 0x74, 0x65, 0x3A, 0x6D, 0x6F, 0x64, 0x69, 0x44, 0xAE, 0x42, 0x60, 0x82
		};
		ASSERT_EQ(png.size(), 118u);
		rusage usage{};
		getrusage(RUSAGE_SELF, &usage);
		// The peak is read right before the decode, so growth of 64 MiB or more can only come from
		// the call in between.
		const long peakBefore = usage.ru_maxrss;
		EXPECT_FALSE(decodePNGFromMemory(png));
		getrusage(RUSAGE_SELF, &usage);
		EXPECT_LT(usage.ru_maxrss - peakBefore, 64 * 1024);
	}

	// Sides that the file's bytes could never fill through deflate are refused before the pixels'
	// memory is taken; a picture squeezed as far as deflate goes still reads.
	TEST(LibraryCodecs, PNGSidesAreHeldAgainstTheDataThatCouldFillThem)
	{
		// 8192 x 8192 RGBA claims 256 MiB of pixels from a file of a hundred bytes; the peak resident
		// size shows whether they were taken.
		std::vector<uint8> png = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
		std::vector<uint8> ihdr = BigEndian32(8192);
		const std::vector<uint8> h = BigEndian32(8192);
		ihdr.insert(ihdr.end(), h.begin(), h.end());
		ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 });
		// At deflate's ceiling of roughly 1032 to 1, the 40 bytes of image data could yield about
		// 41 KB, nowhere near the size the header claims.
		for (const std::vector<uint8>& chunk : { Chunk("IHDR", ihdr), Chunk("IDAT", std::vector<uint8>(40, 0)), Chunk("IEND", {}) })
		{
			png.insert(png.end(), chunk.begin(), chunk.end());
		}
		const auto peakKiB = []
		{
			rusage usage{};
			getrusage(RUSAGE_SELF, &usage);
			return usage.ru_maxrss;
		};
		const long peakBefore = peakKiB();
		EXPECT_FALSE(decodePNGFromMemory(png));
		EXPECT_LT(peakKiB() - peakBefore, 64 * 1024);

		// The opposite case: 64 MiB of a single colour packs close to deflate's ceiling, so a
		// bound drawn too tightly would refuse it. It has to come after the memory check, because
		// the peak it raises never falls again.
		const Image flat(4096, 4096, Color(10, 20, 30, 255));
		const std::vector<uint8> squeezed = encodePNG(flat, 248);
		ASSERT_FALSE(squeezed.empty());
		const Image back = decodePNGFromMemory(squeezed);
		ASSERT_TRUE(back);
		EXPECT_EQ(back.width(), 4096u);
		EXPECT_EQ(back.data()[4096u * 4096u - 1], Color(10, 20, 30, 255));

	}
}
