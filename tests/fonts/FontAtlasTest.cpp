// The glyph atlas: packing, growth when full, and copies that must lie wholly inside it.
#include <set>
#include "fonts/FontTestSupport.hpp"
#include "engine/api/Font.hpp"

using namespace orx;
using orx::test::FontTest;

TEST(FontAtlas, CopiesOnlyWholeRectangles)
{
	FontAtlas atlas(16, 8);
	const std::vector<uint8> bits(16 * 8, 16);
	struct Case
	{
		Rect rect;
		bool accepted;
	};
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
		FontAtlas fresh(16, 8);
		EXPECT_EQ(fresh.map(c.rect, bits.data(), 0), c.accepted);
		if (!c.accepted)
		{
			EXPECT_EQ(std::count(fresh.pixels().begin(), fresh.pixels().end(), 0), 16 * 8);
		}
	}
	EXPECT_FALSE(atlas.map(Rect(0, 0, 1, 1), bits.data(), -1));
}

TEST(FontAtlas, LevelsBecomeAlphaAndPaddingIsSkipped)
{
	FontAtlas atlas(8, 4);
	// A 3-wide glyph: rows of 3 + 1 bytes.
	const uint8 bits[] = { 0, 8, 16, 99, 4, 12, 1, 99 };
	ASSERT_TRUE(atlas.map(Rect(2, 1, 3, 2), bits, 1));
	const auto& p = atlas.pixels();
	EXPECT_EQ(p[1 * 8 + 2], 0);
	EXPECT_EQ(p[1 * 8 + 3], 127);
	EXPECT_EQ(p[1 * 8 + 4], 255);
	EXPECT_EQ(p[1 * 8 + 5], 0); // padding is not copied
	EXPECT_EQ(p[2 * 8 + 2], 63);
	EXPECT_EQ(p[2 * 8 + 3], 191);
	EXPECT_EQ(p[2 * 8 + 4], 15);
	EXPECT_EQ(atlas.texture().format, TextureFormatA8);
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
	EXPECT_TRUE(data->atlasHeight() == 240 || data->atlasHeight() == 360);
	EXPECT_EQ(data->atlas().height(), data->atlasHeight());

	// Every character is cached once, inside the atlas, and no two inked boxes overlap.
	int32 inked = 0;
	std::vector<Rect> boxes;
	for (const char16_t ch : text)
	{
		const auto it = data->glyphs().find(ch);
		ASSERT_NE(it, data->glyphs().end());
		const FontGlyph& g = it->second;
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
			const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
			ASSERT_TRUE(apart) << i << " and " << j << ": " << p.x << "," << p.y << " " << p.w << "x" << p.h << " / " << q.x << "," << q.y << " " << q.w << "x" << q.h;
		}
	}
	EXPECT_EQ(inked, static_cast<int32>(text.size()));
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
		ASSERT_LT(grown, 100);
	}
	EXPECT_LE(data->atlasHeight(), MaxAtlasHeight);
	EXPECT_GT(data->atlasHeight() + data->atlasHeight() / 2, MaxAtlasHeight);
	// Caching still succeeds for what fits.
	EXPECT_TRUE(fonts->cacheGlyphs(*data, u"abc"));
}
