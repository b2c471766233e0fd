// Vertices and indices of every 2D shape, segment counts, angles and refusals of bad draws.
#include <cmath>
#include <numbers>
#include <gtest/gtest.h>
#include "engine/graphics/SpriteBatch.hpp"
#include "SpriteTestSupport.hpp"

using namespace orx;
using orx::test::CountCommands;
using orx::test::DrawCommands;

namespace
{
	constexpr double Pi = std::numbers::pi;
	const Color Red(255, 0, 0, 255);

	// Copies the open batch's indices so they compare with a literal list. They count from that
	// batch's first vertex, starting at 0 again after a batch is closed.
	std::vector<uint16> Indices(const SpriteBatch& b)
	{
		return { b.currentIndices().begin(), b.currentIndices().end() };
	}

	// Checks the position only, with a tolerance because cos and sin round.
	void ExpectAt(const SpriteVertex& v, float x, float y, float tol = 1e-3f)
	{
		EXPECT_NEAR(v.x, x, tol);
		EXPECT_NEAR(v.y, y, tol);
	}

	struct Fresh
	{
		SpriteBatch batch;
		// The reset queues state commands of its own, so tests skip those or compare the queue's
		// size before and after a draw.
		Fresh() { batch.reset(); }
	};
}

TEST(SpriteShapes, SegmentCounts)
{
	struct Case { float r; uint32 n; };
	// Pairs such as 1.0 and 1.01 or 8.0 and 8.5 sit on both sides of a step. From 8.5 on the count
	// is trunc(r * 0.225 + 18): 32 gives trunc(25.2) = 25, while 2000 would give 468 and is capped
	// at 255. A negative radius gets the smallest count.
	const Case cases[] = { { 1.0f, 4 }, { 1.01f, 7 }, { 6.0f, 7 }, { 8.0f, 11 }, { 8.5f, 19 }, { 32.0f, 25 },
		{ 100.0f, 40 }, { 2000.0f, 255 }, { -5.0f, 4 }, { INFINITY, 255 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.r);
		EXPECT_EQ(CircleSegmentCount(c.r), c.n);
	}
	// A pie takes the share sweep / Pi of the circle's count: 40 * (Pi / 4) / Pi = 10. Half a turn
	// already reaches the full 40, and the share goes no higher.
	EXPECT_EQ(PieSegmentCount(100.0f, static_cast<float>(Pi / 4)), 10u);
	EXPECT_EQ(PieSegmentCount(1.0f, 0.1f), 3u);
	EXPECT_EQ(PieSegmentCount(100.0f, static_cast<float>(Pi)), 40u);
	EXPECT_EQ(PieSegmentCount(100.0f, static_cast<float>(-2 * Pi)), 40u);
}

TEST(SpriteShapes, TriangleRectAndQuadOrders)
{
	const Color c0(1, 0, 0), c1(2, 0, 0), c2(3, 0, 0), c3(4, 0, 0);
	{
		Fresh f;
		const Vec2 p[3] = { { 1, 2 }, { 3, 4 }, { 5, 6 } };
		const Color c[3] = { c0, c1, c2 };
		f.batch.drawTriangle(p, c);
		ASSERT_EQ(f.batch.vertexCount(), 3u);
		EXPECT_EQ(Indices(f.batch), (std::vector<uint16>{ 0, 1, 2 }));
		EXPECT_EQ(f.batch.currentVertices()[2], (SpriteVertex{ 5, 6, 0, 0, c2 }));
	}
	{
		Fresh f;
		const Color c[4] = { c0, c1, c2, c3 };
		// The arguments are edges, not a size. Colours go clockwise from the top left but vertices
		// go row by row, so vertex 2, the bottom left, takes c3 and vertex 3 takes c2.
		f.batch.drawRectColors(10, 20, 30, 40, c);
		const auto v = f.batch.currentVertices();
		ASSERT_EQ(v.size(), 4u);
		EXPECT_EQ(v[0], (SpriteVertex{ 10, 20, 0, 0, c0 }));
		EXPECT_EQ(v[1], (SpriteVertex{ 30, 20, 0, 0, c1 }));
		EXPECT_EQ(v[2], (SpriteVertex{ 10, 40, 0, 0, c3 }));
		EXPECT_EQ(v[3], (SpriteVertex{ 30, 40, 0, 0, c2 }));
		EXPECT_EQ(Indices(f.batch), (std::vector<uint16>{ 0, 1, 2, 2, 1, 3 }));
	}
	{
		Fresh f;
		const float p[8] = { 0, 0, 10, 1, 11, 12, -1, 10 };
		const Color c[4] = { c0, c1, c2, c3 };
		// The points come clockwise like the colours, so the fourth point (-1, 10) becomes vertex
		// 2 and the third becomes vertex 3. The uneven shape makes a swapped corner show.
		f.batch.drawQuadColors(p, c);
		const auto v = f.batch.currentVertices();
		EXPECT_EQ(v[0], (SpriteVertex{ 0, 0, 0, 0, c0 }));
		EXPECT_EQ(v[1], (SpriteVertex{ 10, 1, 0, 0, c1 }));
		EXPECT_EQ(v[2], (SpriteVertex{ -1, 10, 0, 0, c3 }));
		EXPECT_EQ(v[3], (SpriteVertex{ 11, 12, 0, 0, c2 }));
		EXPECT_EQ(Indices(f.batch), (std::vector<uint16>{ 0, 1, 2, 2, 1, 3 }));
	}
}

TEST(SpriteShapes, RectFrameIsABandOutside)
{
	Fresh f;
	// The thickness lies outside the given edges: 12 - 5 = 7, 22 - 5 = 17, 38 + 5 = 43 and 58 + 5
	// = 63. Each corner gives an outer and an inner vertex.
	f.batch.drawRectFrame(12, 22, 38, 58, 5, Red);
	const auto v = f.batch.currentVertices();
	ASSERT_EQ(v.size(), 8u);
	const float expected[8][2] = { { 7, 17 }, { 12, 22 }, { 7, 63 }, { 12, 58 }, { 43, 17 }, { 38, 22 },
		{ 43, 63 }, { 38, 58 } };
	for (int k = 0; k < 8; ++k)
	{
		SCOPED_TRACE(k);
		ExpectAt(v[k], expected[k][0], expected[k][1]);
	}
	// Six indices a side, in the order left, top, right, bottom. Neighbouring sides share a corner
	// pair, so eight vertices serve eight triangles.
	EXPECT_EQ(Indices(f.batch), (std::vector<uint16>{ 0, 1, 2, 3, 2, 1, 0, 4, 1, 5, 1, 4, 5, 4, 7, 6, 7, 4,
		3, 7, 2, 6, 2, 7 }));
}

TEST(SpriteShapes, SmallCircleIsTexturedQuadLargeCircleIsFan)
{
	{
		Fresh f;
		f.batch.setCircleTexture({ 7, 28, nullptr });
		// Radius 32 still takes the quad, which has no half-pixel shift: 100 - 32 = 68 and 50 - 32
		// = 18.
		f.batch.drawCircle(100, 50, 32, Red);
		const auto v = f.batch.currentVertices();
		ASSERT_EQ(v.size(), 4u);
		EXPECT_EQ(v[0], (SpriteVertex{ 68, 18, 0, 0, Red }));
		EXPECT_EQ(v[1], (SpriteVertex{ 132, 18, 1, 0, Red }));
		EXPECT_EQ(v[2], (SpriteVertex{ 68, 82, 0, 1, Red }));
		EXPECT_EQ(v[3], (SpriteVertex{ 132, 82, 1, 1, Red }));
		const auto cmds = DrawCommands(f.batch.queue());
		ASSERT_EQ(cmds.size(), 3u);
		EXPECT_EQ(cmds[0], (SpriteCommand{ SpriteCommandCode::Texture, 0 }));
		EXPECT_EQ(cmds[1], (SpriteCommand{ SpriteCommandCode::Pipeline, SpritePipeline::Sprite }));
		EXPECT_EQ(cmds[2], (SpriteCommand{ SpriteCommandCode::Draw, 6 }));
	}
	{
		Fresh f;
		// Just above 32 the circle becomes a fan: trunc(32.5 * 0.225 + 18) = 25 ring vertices plus
		// the centre, and 25 triangles. Its centre moves half a pixel up and left.
		f.batch.drawCircle(100, 50, 32.5f, Red);
		const auto v = f.batch.currentVertices();
		ASSERT_EQ(v.size(), 26u);
		ASSERT_EQ(f.batch.indexCount(), 75u);
		ExpectAt(v[0], 99.5f, 49.5f);
		ExpectAt(v[1], 99.5f + 32.5f, 49.5f);                     // w = 0: 3 o'clock
		const float w = static_cast<float>(2 * Pi / 25 * 6);      // w grows counter-clockwise
		// Vertex 0 is the centre and vertex 1 has angle 0, so vertex 7 is six steps on, at 86.4
		// degrees. The sine is subtracted because y points down.
		ExpectAt(v[7], 99.5f + std::cos(w) * 32.5f, 49.5f - std::sin(w) * 32.5f);
		EXPECT_LT(v[7].y, 49.5f);
		const auto idx = Indices(f.batch);
		// Each triangle joins a ring vertex, the centre and the next ring vertex. The last one has
		// to return to vertex 1, since there is no vertex 26.
		EXPECT_EQ(std::vector<uint16>(idx.begin(), idx.begin() + 3), (std::vector<uint16>{ 1, 0, 2 }));
		EXPECT_EQ(std::vector<uint16>(idx.end() - 3, idx.end()), (std::vector<uint16>{ 25, 0, 1 }));
		const auto cmds = DrawCommands(f.batch.queue());
		ASSERT_EQ(cmds.size(), 2u);
		EXPECT_EQ(cmds[0], (SpriteCommand{ SpriteCommandCode::Pipeline, SpritePipeline::Shape }));
		EXPECT_EQ(cmds[1], (SpriteCommand{ SpriteCommandCode::Draw, 75 }));
	}
}

TEST(SpriteShapes, RingsAndArcs)
{
	{
		Fresh f;
		f.batch.drawCircleFrame(10, 10, 40, 10, Red); // n = circleSegmentCount(50) = 29
		const uint32 n = 29;
		// Each step has an inner vertex at radius 40 and an outer one at 50. The ring is closed,
		// so it has as many quads as pairs.
		ASSERT_EQ(f.batch.vertexCount(), 2 * n);
		ASSERT_EQ(f.batch.indexCount(), 6 * n);
		const auto v = f.batch.currentVertices();
		const float w = static_cast<float>(-2 * Pi / n); // pair 0 sits one step before 3 o'clock
		ExpectAt(v[0], 9.5f + std::cos(w) * 40, 9.5f - std::sin(w) * 40);
		ExpectAt(v[1], 9.5f + std::cos(w) * 50, 9.5f - std::sin(w) * 50);
		ExpectAt(v[3], 9.5f + 50, 9.5f);
		const auto idx = Indices(f.batch);
		EXPECT_EQ(std::vector<uint16>(idx.begin(), idx.begin() + 6), (std::vector<uint16>{ 0, 2, 1, 1, 2, 3 }));
		// The last quad wraps to the first pair.
		EXPECT_EQ(std::vector<uint16>(idx.end() - 6, idx.end()),
			(std::vector<uint16>{ 56, 0, 57, 57, 0, 1 }));
	}
	{
		Fresh f;
		f.batch.drawEllipseFrame(0, 0, 100, 20, 5, Red); // n = circleSegmentCount(105) = 41
		EXPECT_EQ(f.batch.vertexCount(), 82u);
		EXPECT_EQ(f.batch.indexCount(), 246u);
		ExpectAt(f.batch.currentVertices()[3], -0.5f + 105, -0.5f);
	}
	{
		Fresh f;
		// Quarter from 12 o'clock to 3 o'clock, radius 40 thick 10: n = 29 pairs, open.
		f.batch.drawArc(0, 0, 40, 0, static_cast<float>(Pi / 2), 10, Red);
		// Unlike a pie's, an arc's count is not reduced by the sweep: the quarter gets the same 29
		// as the whole ring of outer radius 50.
		const uint32 n = 29;
		ASSERT_EQ(f.batch.vertexCount(), 2 * n);
		ASSERT_EQ(f.batch.indexCount(), 6 * (n - 1));
		const auto v = f.batch.currentVertices();
		// Angles start at 12 o'clock and run clockwise, but the vertices go from the sweep's end
		// back to its start, so 3 o'clock comes first.
		ExpectAt(v[0], -0.5f + 40, -0.5f);               // 3 o'clock
		ExpectAt(v[2 * n - 1], -0.5f, -0.5f - 50);       // 12 o'clock, outer
		const auto idx = Indices(f.batch);
		EXPECT_EQ(idx.back(), 2 * (n - 2) + 3);
	}
}

TEST(SpriteShapes, PieSweeps)
{
	{
		Fresh f;
		const size_t before = f.batch.queue().commands().size();
		// A sweep of 0 must return before anything is queued, even a pipeline change.
		f.batch.drawPie(0, 0, 100, 1, 0, Red);
		EXPECT_EQ(f.batch.vertexCount(), 0u);
		EXPECT_EQ(f.batch.queue().commands().size(), before);
	}
	{
		Fresh f;
		f.batch.drawPie(0, 0, 100, 0, static_cast<float>(Pi / 2), Red); // n = trunc(40 * 0.5) = 20
		const auto v = f.batch.currentVertices();
		// The 20 ring points and the centre make 21 vertices. The fan is open, so the points bound
		// only 19 triangles, or 57 indices.
		ASSERT_EQ(v.size(), 21u);
		ASSERT_EQ(f.batch.indexCount(), 57u);
		ExpectAt(v[0], -0.5f, -0.5f);
		ExpectAt(v[1], 99.5f, -0.5f);     // first ring vertex at 3 o'clock
		ExpectAt(v[20], -0.5f, -100.5f);  // last at 12 o'clock
		const auto idx = Indices(f.batch);
		EXPECT_EQ(std::vector<uint16>(idx.begin(), idx.begin() + 6), (std::vector<uint16>{ 1, 0, 2, 2, 0, 3 }));
		EXPECT_EQ(std::vector<uint16>(idx.end() - 3, idx.end()), (std::vector<uint16>{ 19, 0, 20 }));
	}
	{
		Fresh f;
		f.batch.drawPie(0, 0, 100, 0, 10, Red); // clamped to a full turn: the full count of 40
		ASSERT_EQ(f.batch.vertexCount(), 41u);
		const auto v = f.batch.currentVertices();
		// No index closes the fan. Its 40 ring points span the full turn in 39 steps, so the last
		// one lands on the first.
		ExpectAt(v[1], v[40].x, v[40].y);
	}
}

TEST(SpriteShapes, EllipseFanUsesBothRadii)
{
	Fresh f;
	f.batch.drawEllipse(50, 50, 100, 10, Red); // n = trunc(100 * 0.225 + 18) = 40
	const auto v = f.batch.currentVertices();
	ASSERT_EQ(v.size(), 41u);
	EXPECT_EQ(f.batch.indexCount(), 120u);
	ExpectAt(v[1], 149.5f, 49.5f);
	ExpectAt(v[11], 49.5f, 39.5f); // a quarter turn: 12 o'clock on the short radius
}

TEST(SpriteShapes, LineMovesByPixelCentre)
{
	Fresh f;
	const Color a(1, 2, 3), b(4, 5, 6);
	f.batch.drawLine(0, 0, 10, 0, 2, a, b);
	const auto v = f.batch.currentVertices();
	ASSERT_EQ(v.size(), 4u);
	// Half the thickness spreads the line to y = -1 and 1, then it moves by (-0.5, +0.5), giving
	// -0.5 and 1.5. Circle fans move by -0.5 on both axes instead.
	EXPECT_EQ(v[0], (SpriteVertex{ -0.5f, -0.5f, 0, 0, a }));
	EXPECT_EQ(v[1], (SpriteVertex{ -0.5f, 1.5f, 0, 0, a }));
	EXPECT_EQ(v[2], (SpriteVertex{ 9.5f, -0.5f, 0, 0, b }));
	EXPECT_EQ(v[3], (SpriteVertex{ 9.5f, 1.5f, 0, 0, b }));

	Fresh g; // zero length: degenerate but finite
	// Equal ends give no direction, and dividing by their distance of 0 would put NaN into the
	// vertices.
	g.batch.drawLine(3, 3, 3, 3, 2, a, b);
	for (const SpriteVertex& x : g.batch.currentVertices())
	{
		EXPECT_TRUE(std::isfinite(x.x) && std::isfinite(x.y));
	}
}

TEST(SpriteShapes, TexturedDrawsChooseTheirType)
{
	Fresh f;
	// The format picks the pipeline: TextureFormatA8 leads to Font, the other format to Sprite.
	const SpriteTexture glyphs{ 3, TextureFormatA8, nullptr };
	const SpriteTexture picture{ 4, 28, nullptr };
	f.batch.drawTextureRegion(glyphs, 1, 2, 3, 4, 0.1f, 0.2f, 0.3f, 0.4f, Red);
	const auto v = f.batch.currentVertices();
	EXPECT_EQ(v[0], (SpriteVertex{ 1, 2, 0.1f, 0.2f, Red }));
	EXPECT_EQ(v[1], (SpriteVertex{ 3, 2, 0.3f, 0.2f, Red }));
	EXPECT_EQ(v[2], (SpriteVertex{ 1, 4, 0.1f, 0.4f, Red }));
	EXPECT_EQ(v[3], (SpriteVertex{ 3, 4, 0.3f, 0.4f, Red }));
	const float p[8] = { 0, 0, 10, 0, 10, 10, 0, 10 };
	f.batch.drawTexturedQuad(picture, p, 0, 0, 1, 1, Red);
	EXPECT_EQ(f.batch.currentVertices()[6], (SpriteVertex{ 0, 10, 0, 1, Red }));
	EXPECT_EQ(f.batch.currentVertices()[7], (SpriteVertex{ 10, 10, 1, 1, Red }));
	const auto cmds = DrawCommands(f.batch.queue());
	// The change of texture keeps the two draws from merging. The Texture commands carry 0 for
	// both, not the ids 3 and 4.
	const std::vector<SpriteCommand> expected = { { SpriteCommandCode::Texture, 0 },
		{ SpriteCommandCode::Pipeline, SpritePipeline::Font }, { SpriteCommandCode::Draw, 6 },
		{ SpriteCommandCode::Texture, 0 }, { SpriteCommandCode::Pipeline, SpritePipeline::Sprite },
		{ SpriteCommandCode::Draw, 6 } };
	EXPECT_EQ(cmds, expected);
	EXPECT_EQ(Indices(f.batch), (std::vector<uint16>{ 0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7 }));
}

TEST(SpriteShapes, VerticesCopiedMovedRecoloured)
{
	Fresh f;
	f.batch.drawRect(0, 0, 1, 1, Red); // indices of the next draw are offset by 4
	SpriteGeometry g;
	g.vertices = { { 1, 1, 0, 0, Color(1, 1, 1) }, { 2, 1, 0, 0, Color(2, 2, 2) }, { 1, 2, 0, 0, Color(3, 3, 3) } };
	g.indices = { 0, 1, 2 };
	const Color blue(0, 0, 255);
	// The offset is added and the colour replaces the vertex's own: (2, 1) + (10, 20) = (12, 21),
	// in plain blue rather than a blend with (2, 2, 2).
	f.batch.drawVertices(nullptr, g, Vec2(10, 20), blue);
	const auto v = f.batch.currentVertices();
	ASSERT_EQ(v.size(), 7u);
	EXPECT_EQ(v[5], (SpriteVertex{ 12, 21, 0, 0, blue }));
	EXPECT_EQ(v[6].color, blue);
	EXPECT_EQ(Indices(f.batch), (std::vector<uint16>{ 0, 1, 2, 2, 1, 3, 4, 5, 6 }));
	// Both draws are untextured shapes with nothing between them: one Draw.
	EXPECT_EQ(CountCommands(f.batch.queue(), SpriteCommandCode::Draw), 1u);
}

TEST(SpriteShapes, RefusedDrawsWriteNothing)
{
	SpriteGeometry tooMany;
	// One vertex more than a batch holds. The indices are valid, so only the vertex count can
	// cause the refusal.
	tooMany.vertices.resize(16385);
	tooMany.indices = { 0, 1, 2 };
	SpriteGeometry outside;
	outside.vertices.resize(3);
	// Three vertices allow the indices 0 to 2. In a shared batch a 3 would reach into the next
	// draw's vertices.
	outside.indices = { 0, 1, 3 };
	SpriteGeometry tooManyIndices;
	tooManyIndices.vertices.resize(3);
	tooManyIndices.indices.assign(131073, 0);
	std::vector<Vec2> longString;
	// Two vertices a point make 18000, more than the 16384 of a batch, while 9000 still fits the
	// uint16 count. The zigzag keeps neighbours about 5.1 apart, too far to be merged.
	for (int k = 0; k < 9000; ++k)
	{
		longString.push_back({ static_cast<double>(k), (k % 2) * 5.0 });
	}
	const float nan = NAN;
	const float huge = static_cast<float>(1e39); // a double beyond float range

	// The lambdas capture the geometry above by reference, so it has to outlive the table.
	struct Case { const char* name; std::function<void(SpriteBatch&)> draw; };
	const Case cases[] = {
		{ "16385 vertices", [&](SpriteBatch& b) { b.drawVertices(nullptr, tooMany, none, none); } },
		{ "index outside the vertices", [&](SpriteBatch& b) { b.drawVertices(nullptr, outside, none, none); } },
		{ "more indices than a batch", [&](SpriteBatch& b) { b.drawVertices(nullptr, tooManyIndices, none, none); } },
		{ "empty index list", [&](SpriteBatch& b) { b.drawVertices(nullptr, SpriteGeometry{ { {} }, {} }, none, none); } },
		{ "line string past a batch", [&](SpriteBatch& b) {
			b.drawLineString(longString.data(), static_cast<uint16>(longString.size()), none, 2, Red, false); } },
		{ "NaN radius", [&](SpriteBatch& b) { b.drawCircle(0, 0, nan, Red); } },
		{ "huge radius", [&](SpriteBatch& b) { b.drawCircle(0, 0, huge, Red); } },
		{ "NaN arc sweep", [&](SpriteBatch& b) { b.drawArc(0, 0, 10, 0, nan, 2, Red); } },
		{ "NaN pie radius", [&](SpriteBatch& b) { b.drawPie(0, 0, nan, 0, 1, Red); } },
		{ "huge ellipse", [&](SpriteBatch& b) { b.drawEllipse(0, 0, huge, 1, Red); } },
		{ "huge frame thickness", [&](SpriteBatch& b) { b.drawRectFrame(0, 0, 1, 1, huge, Red); } },
		{ "NaN rect", [&](SpriteBatch& b) { b.drawRect(nan, 0, 1, 1, Red); } },
		{ "NaN line thickness", [&](SpriteBatch& b) { b.drawLine(0, 0, 1, 1, nan, Red, Red); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Fresh f;
		const size_t before = f.batch.queue().commands().size();
		c.draw(f.batch);
		EXPECT_EQ(f.batch.vertexCount(), 0u);
		EXPECT_EQ(f.batch.indexCount(), 0u);
		// A refused draw must not close a batch to make room for itself either.
		EXPECT_EQ(f.batch.closedBatchCount(), 0u);
		EXPECT_EQ(f.batch.queue().commands().size(), before);
	}
}

TEST(SpriteShapes, LargestDrawsFillABatchExactly)
{
	Fresh f;
	SpriteGeometry full;
	full.vertices.resize(16384);
	// 16383 is the highest index that 16384 vertices allow.
	full.indices = { 0, 16383, 1 };
	f.batch.drawRect(0, 0, 1, 1, Red);
	f.batch.drawVertices(nullptr, full, none, none); // closes the batch holding the rectangle first
	EXPECT_EQ(f.batch.closedBatchCount(), 1u);
	EXPECT_EQ(f.batch.vertexCount(), 16384u);
	EXPECT_EQ(Indices(f.batch), (std::vector<uint16>{ 0, 16383, 1 }));
}

TEST(SpriteShapes, LineStringMergesAndSplits)
{
	auto draw = [](std::vector<Vec2> pts, bool closed) {
		auto f = std::make_unique<Fresh>();
		f->batch.drawLineString(pts.data(), static_cast<uint16>(pts.size()), none, 2, Red, closed);
		return f;
	};
	{
		SCOPED_TRACE("two points 0.05 apart");
		// The points merge into one, which leaves no segment to draw.
		EXPECT_EQ(draw({ { 0, 0 }, { 0.05, 0 } }, false)->batch.vertexCount(), 0u);
	}
	{
		SCOPED_TRACE("middle point near the first is dropped");
		auto f = draw({ { 0, 0 }, { 0.05, 0.05 }, { 10, 0 } }, false);
		ASSERT_EQ(f->batch.vertexCount(), 4u);
		EXPECT_EQ(Indices(f->batch), (std::vector<uint16>{ 0, 2, 1, 2, 3, 1 }));
		const auto v = f->batch.currentVertices();
		// Half the thickness lies on each side of the line, without the pixel shift that drawLine
		// applies.
		ExpectAt(v[0], 0, -1);
		ExpectAt(v[1], 0, 1);
		ExpectAt(v[2], 10, -1);
		ExpectAt(v[3], 10, 1);
	}
	{
		SCOPED_TRACE("closed square repeating its first point");
		auto f = draw({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }, true);
		// The fifth point merges with the first; kept, it would add a closing segment of length 0.
		// Four points give 8 vertices and four quads.
		ASSERT_EQ(f->batch.vertexCount(), 8u);
		ASSERT_EQ(f->batch.indexCount(), 24u);
		const auto idx = Indices(f->batch);
		EXPECT_EQ(std::vector<uint16>(idx.end() - 6, idx.end()), (std::vector<uint16>{ 6, 0, 7, 0, 1, 7 }));
		// Miter corners of a square of thickness 2 lie 1 inside and outside along the diagonal.
		const auto v = f->batch.currentVertices();
		ExpectAt(v[2], 11, -1);
		ExpectAt(v[3], 9, 1);
	}
	{
		SCOPED_TRACE("a string turning back on itself");
		// A turn of 180 degrees has no finite miter. The extra point beside b splits it into two
		// turns of about 90 degrees, which keeps the corners near the line.
		auto f = draw({ { 0, 0 }, { 10, 0 }, { 0, 0 } }, false);
		ASSERT_EQ(f->batch.vertexCount(), 8u); // a, b, b + 0.01 * left normal, a
		for (const SpriteVertex& x : f->batch.currentVertices())
		{
			EXPECT_TRUE(std::isfinite(x.x) && std::isfinite(x.y));
			EXPECT_LT(std::fabs(x.x), 20.0f);
			EXPECT_LT(std::fabs(x.y), 20.0f);
		}
	}
	{
		SCOPED_TRACE("offset");
		Fresh f;
		const Vec2 pts[2] = { { 0, 0 }, { 10, 0 } };
		f.batch.drawLineString(pts, 2, Vec2(100, 200), 2, Red, false);
		ExpectAt(f.batch.currentVertices()[0], 100, 199);
	}
}
