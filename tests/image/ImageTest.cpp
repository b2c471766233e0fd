// Image: construction, moves, in-place changes, scaling, halving and blendColor.
#include <array>
#include <gtest/gtest.h>
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/image/ImageScaling.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;

namespace
{
	// Pixel (x, y) gets a colour made of its coordinates.
	Image Gradient(const uint32 w, const uint32 h)
	{
		Image image(w, h);
		for (uint32 y = 0; y < h; ++y)
		{
			for (uint32 x = 0; x < w; ++x)
			{
				// Red and green tell columns and rows apart, and alpha falls with x, so a
				// misplaced pixel or a lost alpha shows up. The casts would wrap from coordinate
				// 26 on (26 * 10 = 260); the tests here use sides of at most 5.
				image.data()[y * w + x] = Color(static_cast<uint8>(x * 10), static_cast<uint8>(y * 10),
					static_cast<uint8>(x + y), static_cast<uint8>(255 - x));
			}
		}
		return image;
	}

	// The sizes are compared first, and && stops there on a mismatch, so std::equal does not run
	// past the end of a smaller b.
	bool SamePixels(const Image& a, const Image& b)
	{
		return a.width() == b.width() && a.height() == b.height()
			&& std::equal(a.data(), a.data() + a.width() * a.height(), b.data());
	}
}

TEST(Image, ZeroSideGivesEmpty)
{
	struct Case { uint32 w, h; uint32 ew, eh; };
	// One zero side is enough to make both sides read 0: 7 x 0 is expected as 0 x 0, not as 7 x 0.
	// The 3 x 2 row is the counter-check, with 3 * 2 * 4 = 24 bytes and a stride of 12.
	const Case cases[] = { { 0, 7, 0, 0 }, { 7, 0, 0, 0 }, { 0, 0, 0, 0 }, { 3, 2, 3, 2 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
		for (const Image& image : { Image(c.w, c.h), Image(c.w, c.h, Color(1, 2, 3, 4)) })
		{
			EXPECT_EQ(image.width(), c.ew);
			EXPECT_EQ(image.height(), c.eh);
			EXPECT_EQ(static_cast<bool>(image), c.ew != 0);
			EXPECT_EQ(image.sizeBytes(), c.ew * c.eh * 4);
			EXPECT_EQ(image.stride(), c.ew * 4);
		}
	}
	Image image(4, 4, Color(9, 9, 9));
	// A zero side also empties an image that already holds pixels, and the 5 asked for must not
	// survive as its height.
	image.resize(0, 5);
	EXPECT_FALSE(image);
	EXPECT_EQ(image.width(), 0u);
	EXPECT_EQ(image.height(), 0u);
}

TEST(Image, PixelsAreTightRGBABytes)
{
	Image image(2, 1, Color(1, 2, 3, 4));
	image.data()[1] = Color(5, 6, 7, 8);
	// This view relies on Color being four bytes in the order r, g, b, a without padding, so that
	// the second pixel starts at byte 4.
	const uint8* bytes = reinterpret_cast<const uint8*>(image.data());
	const uint8 expected[] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes));
}

TEST(Image, CopyAndMove)
{
	const Image source = Gradient(3, 2);
	Image copy(source);
	EXPECT_TRUE(SamePixels(copy, source));
	// Pixel 0 of the gradient is (0, 0, 0, 255), so this write differs from it in alpha alone. If
	// the copy shared its pixels with the source, the next check would fail.
	copy.data()[0] = Color(0, 0, 0, 0);
	EXPECT_NE(copy.data()[0], source.data()[0]);

	Image self = source;
	// Assigning through a reference makes this a self-assignment without the compiler warning that
	// a plain self = self can raise. The pixels have to survive it.
	Image& alias = self;
	self = alias;
	EXPECT_TRUE(SamePixels(self, source));

	Image moved(std::move(copy));
	EXPECT_EQ(moved.width(), 3u);
	// Reading the moved-from image is intended: a move must leave it empty with both sides 0, not
	// merely in some valid state.
	EXPECT_FALSE(copy);
	EXPECT_EQ(copy.width(), 0u);
	EXPECT_EQ(copy.height(), 0u);

	Image target(1, 1);
	// The target already holds a pixel of its own, so move assignment has to replace existing
	// contents, unlike the move construction above.
	target = std::move(moved);
	EXPECT_EQ(target.width(), 3u);
	EXPECT_FALSE(moved);
	EXPECT_EQ(moved.width(), 0u);
	EXPECT_EQ(moved.height(), 0u);
}

TEST(Image, ResizeKeepsPixelsWhenTheSizeIsUnchanged)
{
	Image image(2, 2, Color(10, 20, 30, 40));
	image.data()[3] = Color(1, 1, 1, 1);
	// With the size unchanged, the fill colour is ignored and the old pixels stay.
	image.resize(2, 2, Color(99, 99, 99, 99));
	EXPECT_EQ(image.data()[0], Color(10, 20, 30, 40));
	EXPECT_EQ(image.data()[3], Color(1, 1, 1, 1));

	// Any change of size refills every pixel, even here, where 3 pixels would fit into the former
	// 4.
	image.resize(3, 1, Color(99, 98, 97, 96));
	ASSERT_EQ(image.width(), 3u);
	ASSERT_EQ(image.height(), 1u);
	for (uint32 i = 0; i < 3; ++i)
	{
		EXPECT_EQ(image.data()[i], Color(99, 98, 97, 96));
	}
	// No colour is given, so only the sizes are checked and not the contents: 5 * 4 * 4 = 80
	// bytes.
	image.resize(5, 4);
	EXPECT_EQ(image.width(), 5u);
	EXPECT_EQ(image.height(), 4u);
	EXPECT_EQ(image.sizeBytes(), 80u);

	image.clear();
	EXPECT_FALSE(image);
	EXPECT_EQ(image.width(), 0u);
}

TEST(Image, FillAndSwapRB)
{
	Image image(2, 2);
	image.fill(Color(1, 2, 3, 4));
	const Image swapped = image.swappedRB();
	// swappedRB() works on a copy and must leave its source alone; swapRB() below changes the
	// image itself and has to arrive at the same pixels.
	EXPECT_EQ(image.data()[0], Color(1, 2, 3, 4));
	for (uint32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(swapped.data()[i], Color(3, 2, 1, 4));
	}
	image.swapRB();
	EXPECT_TRUE(SamePixels(image, swapped));
}

TEST(Image, ResizedLimits)
{
	const Image source = Gradient(4, 3);
	struct Case { uint32 w, h; bool empty; };
	// The longest side allowed is 8192, checked for width and height separately. The -1 becomes
	// 4294967295 as uint32 and is refused as too large.
	const Case cases[] = {
		{ 8192, 1, false }, { 8193, 1, true }, { 1, 8193, true }, { 0, 10, true }, { 10, 0, true },
		{ static_cast<uint32>(-1), 5, true }, { 7, 5, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
		const Image result = source.resized(c.w, c.h);
		EXPECT_EQ(!result, c.empty);
		if (!c.empty)
		{
			EXPECT_EQ(result.width(), c.w);
			EXPECT_EQ(result.height(), c.h);
		}
	}
	EXPECT_TRUE(SamePixels(source.resized(4, 3), source));
	EXPECT_FALSE(Image().resized(4, 4));
	// 8 x 6 is well within the limits, so the empty result comes from the unknown interpolation
	// code 17.
	EXPECT_FALSE(source.resized(8, 6, 17));
}

TEST(Image, ResizedScalesPixels)
{
	// A flat colour stays flat under every interpolation; nearest doubling repeats pixels.
	const Image flat(6, 6, Color(40, 80, 120, 200));
	for (int32 code = 0; code <= 5; ++code)
	{
		SCOPED_TRACE(code);
		// One side shrinks and the other grows in the same call. A flat colour survives only if
		// the weights of each target pixel add up to one, alpha included.
		const Image result = flat.resized(3, 9, code);
		ASSERT_EQ(result.width(), 3u);
		for (uint32 i = 0; i < 27; ++i)
		{
			EXPECT_EQ(result.data()[i], Color(40, 80, 120, 200));
		}
	}
	const Image source = Gradient(2, 2);
	const Image doubled = source.resized(4, 4, 0);
	for (uint32 y = 0; y < 4; ++y)
	{
		for (uint32 x = 0; x < 4; ++x)
		{
			// Integer division maps two target pixels to one source pixel per axis: target (3, 1)
			// reads source (1, 0), which is index 1.
			EXPECT_EQ(doubled.data()[y * 4 + x], source.data()[(y / 2) * 2 + x / 2]);
		}
	}
}

// The code reaches the scaler as given, and the sides as they are. Red runs along x (0, 255), green
// down y (0, 100, 200); doubling one side leaves the other channel as it was. Nearest repeats pixels,
// linear weighs 1/4 and 3/4, cubic is OpenCV's (A = -0.75), area averages what each target pixel
// covers (three pixels 0, 90, 180 to two: 30 and 150), Lanczos-4 overshoots further than cubic.
TEST(Image, ResizedPassesItsInterpolationAndSides)
{
	Image source(2, 3);
	for (uint32 y = 0; y < 3; ++y)
	{
		for (uint32 x = 0; x < 2; ++x)
		{
			source.data()[y * 2 + x] = Color(x ? 255 : 0, static_cast<uint8>(y * 100), 7, 255);
		}
	}
	Image ramp(3, 1);
	ramp.data()[0] = Color(0, 0, 0);
	ramp.data()[1] = Color(90, 0, 0);
	ramp.data()[2] = Color(180, 0, 0);
	// wider holds the red of the four columns, taller the green of the six rows, and shrunk the
	// red of the ramp's two pixels.
	struct Case { int32 code; std::array<int, 4> wider; std::array<int, 6> taller; std::array<int, 2> shrunk; };
	// Pixel centres are mapped, and positions beyond the edge repeat the edge pixel. Linear, 2 to
	// 4 wide: target 1 lies at 1.5 / 2 - 0.5 = 0.25, giving 255 * 0.25 = 64 rounded. Cubic goes
	// past the data: the last of six rows gives 211 from a maximum of 200, while undershoot is
	// clamped to 0. Codes 0 and 3 agree when doubling, so only shrunk tells them apart.
	const Case cases[] = {
		{ 0, { 0, 0, 255, 255 }, { 0, 0, 100, 100, 200, 200 }, { 0, 90 } },
		{ 1, { 0, 64, 191, 255 }, { 0, 25, 75, 125, 175, 200 }, { 23, 158 } },
		{ 2, { 0, 58, 197, 255 }, { 0, 19, 67, 133, 181, 211 }, { 17, 163 } },
		{ 3, { 0, 0, 255, 255 }, { 0, 0, 100, 100, 200, 200 }, { 30, 150 } },
		{ 4, { 0, 56, 199, 255 }, { 0, 15, 67, 133, 185, 207 }, { 14, 166 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		// Each call changes a single axis, so swapped sides or a filter applied to the wrong axis
		// cannot cancel out.
		const Image wider = source.resized(4, 3, c.code);
		const Image taller = source.resized(2, 6, c.code);
		const Image shrunk = ramp.resized(2, 1, c.code);
		ASSERT_EQ(wider.width(), 4u);
		ASSERT_EQ(taller.height(), 6u);
		ASSERT_EQ(shrunk.width(), 2u);
		for (uint32 y = 0; y < 3; ++y)
		{
			for (uint32 x = 0; x < 4; ++x)
			{
				EXPECT_EQ(wider.data()[y * 4 + x], Color(static_cast<uint8>(c.wider[x]), static_cast<uint8>(y * 100), 7, 255)) << x << "," << y;
			}
		}
		for (uint32 y = 0; y < 6; ++y)
		{
			for (uint32 x = 0; x < 2; ++x)
			{
				EXPECT_EQ(taller.data()[y * 2 + x], Color(x ? 255 : 0, static_cast<uint8>(c.taller[y]), 7, 255)) << x << "," << y;
			}
		}
		EXPECT_EQ(shrunk.data()[0].r, c.shrunk[0]);
		EXPECT_EQ(shrunk.data()[1].r, c.shrunk[1]);
	}
}

TEST(Image, AutomaticInterpolation)
{
	struct Case { uint32 w, h; int32 expected; };
	// Code 5 asks for a choice. Shrinking either side below half gives 3, anything else 4: 50 of
	// 100 still gives 4, 49 gives 3, and 200 x 10 gives 3 although its width grows.
	const Case cases[] = { { 50, 50, 4 }, { 49, 50, 3 }, { 200, 10, 3 }, { 200, 200, 4 }, { 100, 100, 4 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
		EXPECT_EQ(detail::ChooseInterpolation(100, 100, c.w, c.h, 5), c.expected);
	}
	// An explicit code is returned untouched; at this size, code 5 would have given 3.
	EXPECT_EQ(detail::ChooseInterpolation(100, 100, 10, 10, 1), 1);
}

TEST(Image, Fitted)
{
	struct Case { uint32 w, h, ew, eh; };
	// One factor serves both sides, the smaller of the two ratios: 320 x 100 is scaled by 0.5 to
	// 160 x 50. Small images are enlarged, 10 x 20 by 8. A side that would round to nothing stays
	// 1, as for 1 x 1000, where 1 * 0.16 is below one pixel.
	const Case cases[] = {
		{ 320, 100, 160, 50 }, { 1, 1000, 1, 160 }, { 1000, 1, 160, 1 }, { 10, 20, 80, 160 }, { 160, 160, 160, 160 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
		const Image result = Image(c.w, c.h, Color(1, 2, 3)).fitted(160, 160);
		EXPECT_EQ(result.width(), c.ew);
		EXPECT_EQ(result.height(), c.eh);
	}
	EXPECT_FALSE(Image(4, 4).fitted(0, 10));
	EXPECT_FALSE(Image(4, 4).fitted(10, 0));
	EXPECT_FALSE(Image().fitted(10, 10));
}

TEST(Image, Halved)
{
	// Sides are halved rounding down, but never below 1.
	const Image one = Gradient(1, 1);
	const Image h1 = one.halved();
	ASSERT_EQ(h1.width(), 1u);
	ASSERT_EQ(h1.height(), 1u);
	EXPECT_EQ(h1.data()[0], one.data()[0]);

	const Image three = Gradient(3, 3);
	const Image h3 = three.halved();
	ASSERT_EQ(h3.width(), 1u);
	EXPECT_EQ(h3.data()[0], three.data()[0]);

	// The first and last target columns land on the first and last source columns, so 4 to 2 reads
	// columns 0 and 3. The single target row reads row 0.
	const Image four = Gradient(4, 2);
	const Image h4 = four.halved();
	ASSERT_EQ(h4.width(), 2u);
	ASSERT_EQ(h4.height(), 1u);
	EXPECT_EQ(h4.data()[0], four.data()[0]);
	EXPECT_EQ(h4.data()[1], four.data()[3]);

	// 5 wide -> 2: the right pixel is the source's last column; 1-high stays 1.
	const Image five = Gradient(5, 1);
	const Image h5 = five.halved();
	ASSERT_EQ(h5.width(), 2u);
	ASSERT_EQ(h5.height(), 1u);
	EXPECT_EQ(h5.data()[1], five.data()[4]);

	// Interior samples blend neighbours: 7 wide -> 3, the middle lies on column 3.
	Image row(7, 1, Color(0, 0, 0, 0));
	// Target 1 of 3 lies at 1 * 6 / 2 = 3, exactly on this column. The zeros around it would
	// darken the result if neighbours leaked in.
	row.data()[3] = Color(200, 100, 50, 250);
	const Image hr = row.halved();
	ASSERT_EQ(hr.width(), 3u);
	EXPECT_EQ(hr.data()[1], Color(200, 100, 50, 250));

	// Half way between two pixels: 3 wide -> 1 would not show it; 6 wide -> 3, x = 1 samples 2.5.
	Image six(6, 2, Color(0, 0, 0, 0));
	// Columns 2 and 3 are set in both rows (indices 8 and 9 are row 1), so the expected (100 +
	// 200) / 2 = 150 does not depend on which row is sampled.
	six.data()[2] = Color(100, 100, 100, 100);
	six.data()[3] = Color(200, 200, 200, 200);
	six.data()[8] = Color(100, 100, 100, 100);
	six.data()[9] = Color(200, 200, 200, 200);
	const Image h6 = six.halved();
	ASSERT_EQ(h6.width(), 3u);
	EXPECT_EQ(h6.data()[1], Color(150, 150, 150, 150));
}

TEST(Image, BlendColor)
{
	const Color dst(10, 20, 30, 77);
	const Color src(250, 128, 0, 255);
	// Only the colours mix; the target's alpha of 77 stays whatever the opacity. The division
	// truncates, as green shows for opacity 51: (128 * 51 + 20 * 204) / 255 = 41.6, which becomes
	// 41.
	EXPECT_EQ(blendColor(dst, src, 255), Color(250, 128, 0, 77));
	EXPECT_EQ(blendColor(dst, src, 0), dst);
	// a = 255 * 51 / 255 = 51: (250 * 51 + 10 * 204) / 255 = 58.
	EXPECT_EQ(blendColor(dst, src, 51), Color(58, 41, 24, 77));
	// The source's own alpha scales the extra opacity: 102 * 255 / 255 = 102.
	EXPECT_EQ(blendColor(dst, Color(255, 255, 255, 102), 255), Color(108, 114, 120, 77));
}

TEST(Image, SavingOrEncodingEmptyLogsAndFails)
{
	// The capture has to exist before the calls below, since it collects only lines logged during
	// its lifetime.
	test::LogCapture log;
	const Image empty;
	EXPECT_FALSE(empty.save(u"dir/なし.png"));
	EXPECT_TRUE(empty.encodePNG(248).empty());
	EXPECT_TRUE(empty.encodeJPEG(90).empty());
	// The UTF-16 path must appear in the message intact; the capture stores lines as UTF-8, which
	// is what these literals are compared with.
	EXPECT_TRUE(log.contains("[fail]Image::save(\"dir/なし.png\"): 空のイメージは保存できません。")) << log.text();
	EXPECT_TRUE(log.contains("Image::encodePNG(): 空のイメージはエンコードできません。")) << log.text();
	EXPECT_TRUE(log.contains("Image::encodeJPEG(): 空のイメージはエンコードできません。")) << log.text();
	// The empty image has to be refused before any folder for the target path is created.
	EXPECT_FALSE(std::filesystem::exists("dir"));
}
