// Laying text out: line counts, tabs, line spacing, ink widths, and drawing through the 2D batch.
#include <map>
#include "fonts/FontTestSupport.hpp"
#include "engine/api/Font.hpp"
#include "engine/graphics/FontLayout.hpp"

using namespace orx;
using orx::test::FontTest;

namespace
{
	// Checks where text is placed and how large it is reported to be, then what the draw leaves in
	// the 2D batch. Positions draws through the glyph callback and collects what it is told, while
	// other tests read the recorded vertices and commands directly. Expected values come from the
	// font's own glyph table, which drawing and getGlyph fill but measuring does not, so a glyph
	// has to be drawn or fetched before it is looked up there. Expectations are therefore
	// relations between metrics, not fixed pixel numbers.
	struct Placed
	{
		int32 index;
		char16_t ch;
		Vec2 pos;
	};

	// Makes a real draw, so it also caches the glyphs and adds quads to the batch. Tabs, line
	// breaks and control characters cause no callback, so an element's place in the result can
	// differ from its index in the text.
	std::vector<Placed> Positions(CFont& fonts, const uint32 id, const String& text, const Vec2& pos,
		const double spacing = 1.0)
	{
		std::vector<Placed> placed;
		fonts.drawGlyphs(id, text, pos, spacing, Color(255, 255, 255), [&](GlyphCallbackInfo& info) {
			placed.push_back({ info.index, static_cast<char16_t>(info.character), info.pos });
		});
		return placed;
	}

	// A region of a 1024-wide atlas: uv of the rectangle (x, y, w, h) and its size.
	void ExpectRegion(const TextureRegion& r, const double x, const double y, const double w, const double h)
	{
		const double tw = r.texture.width(), th = r.texture.height();
		// A failed ASSERT leaves only this helper; the calling test goes on.
		ASSERT_EQ(tw, 1024.0);
		ASSERT_GT(th, 0.0);
		EXPECT_FLOAT_EQ(r.u0, static_cast<float>(x / tw));
		EXPECT_FLOAT_EQ(r.v0, static_cast<float>(y / th));
		EXPECT_FLOAT_EQ(r.u1, static_cast<float>((x + w) / tw));
		EXPECT_FLOAT_EQ(r.v1, static_cast<float>((y + h) / th));
		EXPECT_EQ(r.size, Vec2(w, h));
	}
}

TEST_F(FontTest, LineCountsFollowLineBreaks)
{
	const Font font(12, u"Meiryo");
	const int32 h = fonts->height(font.id());
	struct Case
	{
		const char16_t* text;
		int32 lines;
	};
	// A line break counts only when something follows it: "A\n" is one line, while "A\n\nA" is
	// three because the empty middle line keeps its height. Empty text still measures one line.
	const Case cases[] = {
		{ u"", 1 },
		{ u"A", 1 },
		{ u"A\n", 1 },
		{ u"A\n\nA", 3 },
		{ u"\n", 1 },
		{ u"\nA", 2 },
		{ u"A\nB\nC\n", 3 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << String(c.text).size() << " units");
		EXPECT_EQ(font.region(c.text).h, c.lines * h);
		EXPECT_EQ(font.draw(c.text, Vec2(5, 7)).h, c.lines * h);
	}
}

TEST_F(FontTest, WidthIsTheInkOfTheWidestLine)
{
	const Font font(20, u"Meiryo");
	// getGlyph puts the glyph into the cache, which the lookup on the next line needs; region
	// would not.
	const int32 a = static_cast<int32>(fonts->getGlyph(font.id(), u'A').size.x);
	const auto& glyph = fonts->data(font.id())->glyphs().at(u'A');
	ASSERT_GT(a, 0);
	EXPECT_EQ(font.region(u"A").w, a);
	// Every glyph but the last counts with its advance and the last with its ink: with advance 26
	// and ink 24, "AA" would be 50 wide.
	EXPECT_EQ(font.region(u"AA").w, glyph.advance + a);
	EXPECT_EQ(font.region(u"A\nAA\nA").w, glyph.advance + a);
	// A trailing space adds its advance after the last ink's right bearing.
	const int32 space = font.region(u" ").w;
	EXPECT_GT(space, 0);
	EXPECT_EQ(font.region(u"A ").w, a + space);
}

TEST_F(FontTest, TabsStopAtEightSpaces)
{
	const Font font(16, u"Meiryo");
	const int32 tab = 8 * font.region(u" ").w;
	ASSERT_GT(tab, 0);
	EXPECT_EQ(font.region(u"\t").w, tab);
	EXPECT_EQ(font.region(u"\t\t").w, 2 * tab);

	const auto one = Positions(*fonts, font.id(), u"\tX", Vec2(100, 50));
	ASSERT_EQ(one.size(), 1u);
	const auto& x = fonts->data(font.id())->glyphs().at(u'X');
	// Stops are counted from the start x of the text, here 100, not from x = 0. originX is the
	// glyph's own offset from the pen.
	EXPECT_DOUBLE_EQ(one[0].pos.x, 100 + tab + x.originX);

	// A pen exactly on a stop moves a full tab width.
	const auto two = Positions(*fonts, font.id(), u"\t\tX", Vec2(100, 50));
	ASSERT_EQ(two.size(), 1u);
	EXPECT_DOUBLE_EQ(two[0].pos.x, 100 + 2 * tab + x.originX);

	// From inside a tab cell the pen goes to the next stop.
	const auto mid = Positions(*fonts, font.id(), u"XX\tX", Vec2(0, 0));
	ASSERT_EQ(mid.size(), 3u);
	// Two letters are narrower than one tab cell, so the pen lands on the first stop; adding a
	// full tab to the pen would put it further right.
	EXPECT_DOUBLE_EQ(mid[2].pos.x, tab + x.originX);
}

TEST_F(FontTest, LineSpacingScalesTheLineStep)
{
	const Font font(20, u"Meiryo");
	const int32 h = fonts->height(font.id());
	for (const double spacing : { 1.0, 1.5, 2.0, 0.5 })
	{
		SCOPED_TRACE(spacing);
		// The step is cut to whole pixels, and the height from region is built from that same
		// step: height 40 with spacing 1.5 gives 60, so three lines measure 180.
		const int32 step = static_cast<int32>(h * spacing);
		// The same letter on each line has the same vertical offset, so differences in y are
		// exactly the line step.
		const auto placed = Positions(*fonts, font.id(), u"H\nH\nH", Vec2(3, 10), spacing);
		ASSERT_EQ(placed.size(), 3u);
		EXPECT_DOUBLE_EQ(placed[1].pos.y - placed[0].pos.y, step);
		EXPECT_DOUBLE_EQ(placed[2].pos.y - placed[1].pos.y, step);
		EXPECT_DOUBLE_EQ(placed[0].pos.x, placed[1].pos.x);
		EXPECT_EQ(font.region(u"H\nH\nH", spacing).h, 3 * step);
	}
	// 25 * 1.5 = 37.5 is cut to 37, not rounded up.
	EXPECT_EQ(LineHeight(25, 1.5), 37);
	// Converting NaN to an integer is undefined in C++, so LineHeight has to give a defined result
	// for it.
	EXPECT_EQ(LineHeight(25, std::nan("")), 0);
}

TEST_F(FontTest, ControlCharactersAreSkipped)
{
	const Font font(20, u"Meiryo");
	// The literal is split because a hex escape takes every hex digit that follows, and B would be
	// read as part of \x7f.
	EXPECT_EQ(font.region(u"A\x01\x7f" u"B").w, font.region(u"AB").w);
	const auto placed = Positions(*fonts, font.id(), u"A\rB", Vec2(0, 0));
	ASSERT_EQ(placed.size(), 2u);
	// The index counts units of the text, including the skipped carriage return at 1.
	EXPECT_EQ(placed[1].index, 2);
	const TextureRegion control = fonts->getGlyph(font.id(), u'\x01');
	EXPECT_EQ(control.texture.id(), fonts->data(font.id())->atlas().id());
	// A control character yields an empty region that still refers to the atlas texture.
	ExpectRegion(control, 0, 0, 0, 0);
}

TEST_F(FontTest, MeasuringDoesNotFillTheCache)
{
	const Font font(20, u"Meiryo");
	const auto data = fonts->data(font.id());
	const Rect measured = font.region(u"Hello, 世界");
	EXPECT_TRUE(data->glyphs().empty());
	const RectF drawn = font.draw(u"Hello, 世界", Vec2(0, 0));
	EXPECT_FALSE(data->glyphs().empty());
	EXPECT_EQ(drawn.w, measured.w);
	EXPECT_EQ(drawn.h, measured.h);
	// Measured again with the glyphs now cached, the result must match the one obtained before
	// caching.
	EXPECT_EQ(font.region(u"Hello, 世界"), measured);
}

TEST_F(FontTest, DrawRecordsOneGlyphQuadPerInkedCharacter)
{
	const Font font(20, u"Meiryo");
	// The half pixel shows that the start position is kept and not rounded; 10.5 is exact in
	// float.
	const RectF r = font.draw(u"Ab c", Vec2(10.5, 20));
	EXPECT_EQ(r.x, 10.5);
	EXPECT_EQ(r.y, 20);
	const auto data = fonts->data(font.id());
	const auto v = sprite->batch().currentVertices();
	ASSERT_EQ(v.size(), 3u * 4u); // the space has no ink

	const auto& a = data->glyphs().at(u'A');
	// Doubles keep the uv divisions below from being integer divisions, which would give 0.
	const double aw = data->atlasWidth(), ah = data->atlasHeight();
	// At a line start the first glyph's ink begins at the start x.
	EXPECT_FLOAT_EQ(v[0].x, 10.5f);
	EXPECT_FLOAT_EQ(v[0].y, static_cast<float>(20 + a.offsetY));
	EXPECT_FLOAT_EQ(v[3].x, static_cast<float>(10.5 + a.width));
	EXPECT_FLOAT_EQ(v[3].y, static_cast<float>(20 + a.offsetY + a.height));
	EXPECT_FLOAT_EQ(v[0].u, static_cast<float>(a.x / aw));
	EXPECT_FLOAT_EQ(v[0].v, static_cast<float>(a.y / ah));
	EXPECT_FLOAT_EQ(v[3].u, static_cast<float>((a.x + a.width) / aw));
	EXPECT_FLOAT_EQ(v[3].v, static_cast<float>((a.y + a.height) / ah));
	EXPECT_EQ(v[0].color, Color(255, 255, 255, 255));

	// Glyphs go through the glyph pipeline in one run, bound to the atlas texture.
	size_t draws = 0;
	std::vector<uint32> pipelines, textures;
	for (const SpriteCommand& c : sprite->batch().queue().commands())
	{
		draws += c.code == SpriteCommandCode::Draw ? 1 : 0;
		if (c.code == SpriteCommandCode::Pipeline)
		{
			pipelines.push_back(c.value);
		}
		if (c.code == SpriteCommandCode::Texture)
		{
			textures.push_back(c.value);
		}
	}
	EXPECT_EQ(draws, 1u);
	EXPECT_EQ(pipelines, (std::vector<uint32>{ static_cast<uint32>(SpritePipeline::Font) }));
	ASSERT_FALSE(data->atlas().isEmpty());
	EXPECT_EQ(textures.size(), 1u);
	// Each quad takes 6 indices, so three glyphs make one draw of 18.
	EXPECT_EQ(sprite->batch().queue().commands().back(), (SpriteCommand{ SpriteCommandCode::Draw, 18 }));
}

TEST_F(FontTest, DrawCenterPutsTheMiddleOfTheTextAtTheCentre)
{
	const Font font(20, u"Meiryo");
	const Rect r = font.region(u"Centre\nline");
	const RectF drawn = font.drawCenter(u"Centre\nline", Vec2(400, 300));
	// The size is a whole number and is halved by integer division, so an odd width of 51 moves
	// the start left by 25.
	EXPECT_EQ(drawn.x, 400 - r.w / 2);
	EXPECT_EQ(drawn.y, 300 - r.h / 2);
	EXPECT_EQ(drawn.w, r.w);
	EXPECT_EQ(font.region(u"Centre", Point(7, 9)), Rect(7, 9, font.region(u"Centre").w, font.region(u"Centre").h));
}

TEST_F(FontTest, GlyphCallbackMovesAndRecolours)
{
	const Font font(20, u"Meiryo");
	std::vector<GlyphCallbackInfo> seen;
	fonts->drawGlyphs(font.id(), u"ab", Vec2(5, 6), 1.0, Color(1, 2, 3), [&](GlyphCallbackInfo& info) {
		// The copy is taken before the changes, so seen keeps the values the callback was given
		// while the vertices show the changed ones.
		seen.push_back(info);
		info.pos.y += 100;
		info.color = Color(9, 8, 7);
	});
	ASSERT_EQ(seen.size(), 2u);
	EXPECT_EQ(seen[0].origin, Vec2(5, 6));
	EXPECT_EQ(seen[0].textLength, 2);
	EXPECT_EQ(seen[1].index, 1);
	EXPECT_EQ(seen[1].character, u'b');
	EXPECT_EQ(seen[0].color, Color(1, 2, 3));
	const auto v = sprite->batch().currentVertices();
	ASSERT_EQ(v.size(), 8u);
	// Vertex 4 is the first of the second glyph's quad.
	EXPECT_FLOAT_EQ(v[4].y, static_cast<float>(seen[1].pos.y + 100));
	EXPECT_EQ(v[4].color, Color(9, 8, 7));
}

TEST_F(FontTest, GlyphRegions)
{
	const Font font(20, u"Meiryo");
	const TextureRegion a = fonts->getGlyph(font.id(), u'A');
	const auto data = fonts->data(font.id());
	const auto& glyph = data->glyphs().at(u'A');
	EXPECT_EQ(a.texture.id(), data->atlas().id());
	ASSERT_GT(glyph.width, 0);
	ExpectRegion(a, glyph.x, glyph.y, glyph.width, glyph.height);
	// A space has no ink, so its region is as wide as its advance and has height 0.
	const TextureRegion space = fonts->getGlyph(font.id(), u' ');
	const auto& s = data->glyphs().at(u' ');
	EXPECT_GT(s.advance, 0);
	ExpectRegion(space, s.x, s.y, s.advance, 0);
}

TEST_F(FontTest, EachFontBindsItsOwnAtlas)
{
	const Font a(20, u"Meiryo");
	const Font b(12, u"Georgia");
	a.draw(u"ab", Vec2(0, 0));
	b.draw(u"cd", Vec2(0, 40));
	// Returning to the first font has to bind its atlas again; the draws keep their order and are
	// not merged with the first run.
	a.draw(u"ef", Vec2(0, 80));
	const auto& commands = sprite->batch().queue().commands();
	std::vector<uint32> draws;
	size_t textures = 0;
	for (const SpriteCommand& c : commands)
	{
		textures += c.code == SpriteCommandCode::Texture ? 1 : 0;
		if (c.code == SpriteCommandCode::Draw)
		{
			draws.push_back(c.value);
		}
	}
	// Three runs of two glyphs, each after a change of atlas.
	EXPECT_EQ(textures, 3u);
	// Two glyphs of 6 indices each make 12 for every run.
	EXPECT_EQ(draws, (std::vector<uint32>{ 12, 12, 12 }));
	const uint32 atlasA = fonts->data(a.id())->atlas().id();
	const uint32 atlasB = fonts->data(b.id())->atlas().id();
	EXPECT_NE(atlasA, 0u);
	EXPECT_NE(atlasB, 0u);
	EXPECT_NE(atlasA, atlasB);
}
