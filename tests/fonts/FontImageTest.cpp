// Text drawn straight into pixel buffers, at and past every edge.
#include "fonts/FontTestSupport.hpp"
#include "engine/api/Font.hpp"
#include "engine/api/Image.hpp"

using namespace orx;
using orx::test::FontTest;

namespace
{
	const Color Ground(10, 20, 30, 77);
	const Color Ink(250, 200, 150, 255);

	struct Pixels
	{
		int32 w, h;
		Image image;

		Pixels(const int32 width, const int32 height)
			: w(width), h(height), image(static_cast<uint32>(width), static_cast<uint32>(height), Ground) {}

		std::vector<Color> all() const { return { image.data(), image.data() + w * h }; }

		const Color& at(const int32 x, const int32 y) const { return image.data()[y * w + x]; }
	};
}

TEST_F(FontTest, ImageTextBlendsInkAndKeepsAlpha)
{
	const Font font(20, u"Meiryo");
	Pixels image(120, 60);
	const Rect r = fonts->drawToImage(font.id(), image.image, u"Ag", Point(4, 3), 1.0, Ink);
	EXPECT_EQ(r, Rect(4, 3, font.region(u"Ag").w, font.region(u"Ag").h));
	int32 full = 0, partial = 0;
	for (const Color& c : image.all())
	{
		EXPECT_EQ(c.a, Ground.a);
		if (c == Color(Ink.r, Ink.g, Ink.b, Ground.a))
		{
			++full;
		}
		else if (c != Ground)
		{
			++partial;
		}
	}
	EXPECT_GT(full, 20);
	EXPECT_GT(partial, 0);
	// Nothing lands left of the start or above the line top.
	for (int32 y = 0; y < image.h; ++y)
	{
		for (int32 x = 0; x < 4; ++x)
		{
			EXPECT_EQ(image.at(x, y), Ground);
		}
	}
	for (int32 x = 0; x < image.w; ++x)
	{
		EXPECT_EQ(image.at(x, 0), Ground);
	}
}

TEST_F(FontTest, ImageTextAtTheEdgesIsTheVisiblePartOfTheWhole)
{
	// Drawing into a small image equals cutting the same text out of a large one; an overrun
	// past any edge would show as pixels that differ (and as an error under AddressSanitizer).
	const Font font(24, u"Meiryo");
	const String text = u"Wg\n\tjÅ漢";
	const int32 W = 40, H = 30, M = 200;
	struct Case
	{
		Point pos;
	};
	const Case cases[] = {
		{ { -15, -20 } }, { { 30, 5 } }, { { 5, 20 } }, { { 35, 25 } }, { { -100, 10 } },
		{ { 10, -90 } }, { { 41, 0 } }, { { 0, 31 } }, { { -2000000000, 5 } }, { { 5, 2000000000 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
		Pixels small(W, H);
		fonts->drawToImage(font.id(), small.image, text, c.pos, 1.0, Ink);
		if (c.pos.x < -1000 || c.pos.y > 1000)
		{
			const auto pixels = small.all();
			EXPECT_EQ(std::count(pixels.begin(), pixels.end(), Ground), W * H);
			continue;
		}
		Pixels large(W + 2 * M, H + 2 * M);
		fonts->drawToImage(font.id(), large.image, text, Point(c.pos.x + M, c.pos.y + M), 1.0, Ink);
		for (int32 y = 0; y < H; ++y)
		{
			for (int32 x = 0; x < W; ++x)
			{
				ASSERT_EQ(small.at(x, y), large.at(x + M, y + M)) << x << "," << y;
			}
		}
	}
}

TEST_F(FontTest, ImageTextIntoAnEmptyBufferDrawsNothing)
{
	const Font font(20, u"Meiryo");
	Image empty;
	const Rect r = fonts->drawToImage(font.id(), empty, u"abc", Point(1, 2), 1.0, Ink);
	EXPECT_EQ(r, Rect(1, 2, font.region(u"abc").w, font.region(u"abc").h));
}
