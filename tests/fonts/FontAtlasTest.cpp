// The glyph atlas texture: packing, growth when full, and glyph copies that must lie wholly inside it.
#include <algorithm>
#include <set>
#include "fonts/FontTestSupport.hpp"
#include "engine/api/Font.hpp"
#include "engine/core/interfaces/IOrvexTexture.hpp"
#include "engine/graphics/SpriteTypes.hpp"

using namespace orx;
using orx::test::FontTest;

// Checks glyph bitmaps on their way from the copy into the atlas to the quads drawn from it,
// mostly by reading texture bytes back or comparing glyph boxes. Caching or drawing text fills a
// font's glyph table, whose entries hold each glyph's box in the atlas, so text has to be cached
// or drawn before its entries are looked up. One test copies into bare textures instead, and
// another grows the atlas of a FontData made directly rather than through the font component.
TEST_F(FontTest, AtlasTakesOnlyWholeRectangles)
{
	// Level 16 is full coverage and is stored as 16 * 255 / 16 = 255, so counting the 255s
	// afterwards counts the copied pixels.
	const std::vector<uint8> bits(16 * 8, 16);
	struct Case
	{
		Rect rect;
		bool accepted;
	};
	// An exact fit is accepted (12 + 4 = 16, 4 + 4 = 8), and one pixel more is refused (13 + 4 =
	// 17, 5 + 4 = 9). In the last case x + w exceeds int32, so a bounds check must not depend on
	// that sum being representable.
	const Case cases[] = {
		{ Rect(0, 0, 16, 8), true },
		{ Rect(12, 4, 4, 4), true },
		{ Rect(13, 0, 4, 1), false },
		{ Rect(0, 5, 1, 4), false },
		{ Rect(-1, 0, 2, 2), false },
		{ Rect(0, -1, 2, 2), false },
		{ Rect(0, 0, -2, 2), false },
		{ Rect(2147483647, 0, 1, 1), false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
		// A new texture for each case keeps pixels of an accepted copy out of the next count.
		const DynamicTexture fresh(16, 8, TextureFormatA8);
		ASSERT_FALSE(fresh.isEmpty());
		EXPECT_EQ(OrvexEngine::GetTexture()->MapFont(fresh, c.rect, bits.data(), 0), c.accepted);
		const auto pixels = readTexture(fresh.id());
		ASSERT_EQ(pixels.size(), 16u * 8u);
		const auto written = std::count(pixels.begin(), pixels.end(), 255);
		// A refused rectangle must leave no partial copy behind, so its count is 0.
		EXPECT_EQ(written, c.accepted ? c.rect.w * c.rect.h : 0);
	}
}

TEST_F(FontTest, CachedGlyphsAreTheirBitmapsInTheAtlas)
{
	const Font font(20, u"Meiryo");
	const auto data = fonts->data(font.id());
	// The characters are all different; a repeated one would add its ink to the count twice,
	// although the atlas holds it once.
	const String text = u"AiWl.,m!";
	ASSERT_TRUE(fonts->cacheGlyphs(*data, text));
	const DynamicTexture& atlas = data->atlas();
	ASSERT_FALSE(atlas.isEmpty());
	EXPECT_EQ(atlas.format(), TextureFormatA8);
	EXPECT_EQ(atlas.width(), 1024u);
	EXPECT_EQ(atlas.height(), 256u);
	const auto pixels = readTexture(atlas.id());
	ASSERT_EQ(pixels.size(), 1024u * 256u);

	size_t inked = 0;
	bool padded = false;
	for (const char16_t ch : text)
	{
		SCOPED_TRACE(static_cast<int>(ch));
		const FontGlyph& g = data->glyphs().at(ch);
		ASSERT_GT(g.bufferSize, 0);
		platform::fonts::GlyphMetrics gm;
		std::vector<uint8> bits(static_cast<size_t>(g.bufferSize));
		ASSERT_EQ(data->face().outline(ch, gm, bits.data(), static_cast<uint32>(bits.size())), static_cast<uint32>(g.bufferSize));
		// Bitmap rows are padded to a multiple of 4 bytes: width 13 gives 13 + 3 = 16. The outer %
		// 4 keeps width 12 at 12 instead of 16.
		const int32 stride = g.width + (4 - g.width % 4) % 4;
		padded = padded || stride != g.width;
		for (int32 row = 0; row < g.height; ++row)
		{
			for (int32 col = 0; col < g.width; ++col)
			{
				const uint8 level = bits[static_cast<size_t>(row * stride + col)];
				ASSERT_EQ(pixels[static_cast<size_t>(g.y + row) * 1024 + g.x + col], level * 255 / 16) << col << "," << row;
				// The smallest level, 1, is stored as 255 / 16 = 15, so inked levels and non-zero
				// atlas bytes can be compared one to one.
				inked += level != 0 ? 1 : 0;
			}
		}
	}
	EXPECT_TRUE(padded) << "no glyph with padded rows was checked";
	// Nothing outside the glyph boxes was written.
	EXPECT_EQ(static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](const uint8 v) { return v != 0; })), inked);
}

TEST_F(FontTest, FullAtlasGrowsAndEveryGlyphIsDrawn)
{
	const Font font(16, u"Meiryo");
	const auto data = fonts->data(font.id());
	ASSERT_EQ(data->atlasHeight(), 160);
	String text;
	// ASCII, hiragana and katakana: 270 glyphs that all have ink.
	for (const auto [first, last] : { std::pair{ 0x21, 0x7E }, std::pair{ 0x3041, 0x3096 }, std::pair{ 0x30A1, 0x30FA } })
	{
		for (int32 ch = first; ch <= last; ++ch)
		{
			text.push_back(static_cast<char16_t>(ch));
		}
	}
	font.draw(text, Vec2(0, 0));
	// Each growth adds half the height: 160, 240, 360, ...
	EXPECT_GE(data->atlasHeight(), 240);
	// These are the heights after one or two growths; a third would mean that the packing wastes
	// space.
	EXPECT_TRUE(data->atlasHeight() == 240 || data->atlasHeight() == 360);
	EXPECT_EQ(data->atlas().height(), static_cast<uint32>(data->atlasHeight()));
	EXPECT_EQ(data->atlas().format(), TextureFormatA8);

	// Every character is cached once, inside the atlas, and no two inked boxes overlap.
	int32 inked = 0;
	std::vector<Rect> boxes;
	for (const char16_t ch : text)
	{
		const auto it = data->glyphs().find(ch);
		ASSERT_NE(it, data->glyphs().end());
		const FontGlyph& g = it->second;
		// A glyph without a bitmap has no box to compare, but skipping one makes the final
		// comparison of inked with the text size fail.
		if (g.bufferSize == 0)
		{
			continue;
		}
		++inked;
		EXPECT_GE(g.x, 0);
		EXPECT_GE(g.y, 0);
		EXPECT_LE(g.x + g.width, data->atlasWidth());
		EXPECT_LE(g.y + g.height, data->atlasHeight());
		boxes.push_back(Rect(g.x, g.y, g.width, g.height));
	}
	for (size_t i = 0; i < boxes.size(); ++i)
	{
		for (size_t j = i + 1; j < boxes.size(); ++j)
		{
			const Rect& p = boxes[i];
			const Rect& q = boxes[j];
			// Boxes that merely touch count as apart: one ending at x = 10 and one starting there
			// share no pixel.
			const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
			ASSERT_TRUE(apart) << i << " and " << j << ": " << p.x << "," << p.y << " " << p.w << "x" << p.h << " / " << q.x << "," << q.y << " " << q.w << "x" << q.h;
		}
	}
	EXPECT_EQ(inked, static_cast<int32>(text.size()));
	// Four vertices for each of the 270 glyphs, 1080 in all, show that none was lost when the
	// atlas grew during the draw.
	EXPECT_EQ(sprite->batch().vertexCount(), static_cast<uint32>(inked) * 4u);
}

TEST_F(FontTest, AtlasStopsGrowingAtTheLargestTexture)
{
	const auto data = std::make_shared<FontData>(u"Meiryo", 128);
	ASSERT_TRUE(data->isValid());
	int grown = 0;
	while (data->growAtlas())
	{
		++grown;
		// The bound turns a growAtlas that never reports false into a failure instead of an
		// endless loop.
		ASSERT_LT(grown, 100);
	}
	EXPECT_LE(data->atlasHeight(), MaxAtlasHeight);
	// One more step of half the height would pass the limit, so growth did not stop too early.
	EXPECT_GT(data->atlasHeight() + data->atlasHeight() / 2, MaxAtlasHeight);
	// The tallest atlas is still a texture, and caching succeeds for what fits.
	EXPECT_EQ(data->atlas().height(), static_cast<uint32>(data->atlasHeight()));
	EXPECT_TRUE(fonts->cacheGlyphs(*data, u"abc"));
	EXPECT_EQ(data->glyphs().size(), 3u);
}
