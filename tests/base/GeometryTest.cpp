// Containment rules, derived shapes, colour conversions and the matrix helpers.
#include <gtest/gtest.h>
#include <limits>
#include "engine/base/Circle.hpp"
#include "engine/base/Color.hpp"
#include "engine/base/Mat4x4.hpp"
#include "engine/base/Rect.hpp"

using namespace orx;

// Pins down the edge rules of the shapes and the arithmetic of colours and matrices with values
// small enough to check by hand. Rectangles leave out their far edges while circles include their
// boundary, so the two must not share a comparison. The integer cases sit at the limits of int32,
// where a sum of position and size needs a wider type. The colour tests go from doubles to bytes
// and back, including values no byte can hold.
TEST(Rect, ContainsIsHalfOpen)
{
	constexpr int32 kMax = std::numeric_limits<int32>::max();
	constexpr int32 kMin = std::numeric_limits<int32>::min();
	struct Case { const char* name; Rect rect; Point p; bool inside; };
	// From int32 min with a size of int32 max the far edge is -2147483648 + 2147483647 = -1, so -2
	// is the last coordinate inside.
	const Case cases[] = {
		{ "top-left corner", { 0, 0, 10, 10 }, { 0, 0 }, true },
		{ "last pixel", { 0, 0, 10, 10 }, { 9, 9 }, true },
		{ "right edge", { 0, 0, 10, 10 }, { 10, 5 }, false },
		{ "bottom edge", { 0, 0, 10, 10 }, { 5, 10 }, false },
		{ "left of it", { 0, 0, 10, 10 }, { -1, 5 }, false },
		{ "zero width", { 0, 0, 0, 10 }, { 0, 5 }, false },
		{ "negative height", { 0, 0, 10, -5 }, { 5, -2 }, false },
		// x + w would wrap in 32 bits and make these rectangles empty.
		{ "far edge beyond int32", { kMax - 5, 0, 10, 10 }, { kMax, 5 }, true },
		{ "huge width", { 1, 1, kMax, kMax }, { kMax - 1, kMax - 1 }, true },
		{ "from int32 min", { kMin, kMin, kMax, kMax }, { -2, -2 }, true },
		{ "from int32 min, far edge", { kMin, kMin, kMax, kMax }, { -1, -1 }, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.rect.contains(c.p), c.inside);
		// The same question asked from the point's side must give the same answer.
		EXPECT_EQ(c.p.intersects(c.rect), c.inside);
	}
}

TEST(RectF, ContainsIsHalfOpen)
{
	// Spans 0.5 to 2.5 across and 0.5 to 1.5 down, so x = 2.5 and y = 1.5 are already outside.
	const RectF r(0.5, 0.5, 2.0, 1.0);
	EXPECT_TRUE(r.contains(Vec2(0.5, 0.5)));
	EXPECT_TRUE(r.contains(Vec2(2.4999, 1.4999)));
	EXPECT_FALSE(r.contains(Vec2(2.5, 1.0)));
	EXPECT_FALSE(r.contains(Vec2(1.0, 1.5)));
	EXPECT_TRUE(r.contains(Point(1, 1)));
	EXPECT_FALSE(r.contains(Point(0, 1)));
}

TEST(Circle, ContainsItsBoundary)
{
	const Circle c(0, 0, 5);
	// 3² + 4² = 25 equals the squared radius, so the comparison has to include equality; with
	// radius 0 that leaves just the centre.
	EXPECT_TRUE(c.contains(Vec2(3, 4)));
	EXPECT_FALSE(c.contains(Vec2(3.0001, 4)));
	EXPECT_TRUE(c.contains(Point(-5, 0)));
	EXPECT_FALSE(c.contains(Point(4, 4)));
	EXPECT_TRUE(Circle(1, 1, 0).contains(Vec2(1, 1)));
}

TEST(Rect, DerivedShapes)
{
	// The amount applies to each side: the corner moves by it once and the size changes twice, so
	// {2, 1} makes 20 x 20 into 24 x 22.
	EXPECT_EQ(Rect(10, 10, 20, 20).stretched({ -3, -3 }), Rect(13, 13, 14, 14));
	EXPECT_EQ(Rect(10, 10, 20, 20).stretched({ 2, 1 }), Rect(8, 9, 24, 22));
	EXPECT_EQ(Rect(10, 10, 20, 20).shrunk3(), Rect(13, 13, 14, 14));
	const Quad q = Rect(1, 2, 3, 4).asQuad();
	EXPECT_EQ(q, Quad({ 1, 2 }, { 4, 2 }, { 4, 6 }, { 1, 6 }));
	EXPECT_EQ(q.movedBy({ 0.5, -1 }), Quad({ 1.5, 1 }, { 4.5, 1 }, { 4.5, 5 }, { 1.5, 5 }));
}

TEST(ColorF, ToColorClampsAndRounds)
{
	// Out-of-range channels clamp, the rest scale by 255 and round: 0.0019 gives 0.48 and so 0,
	// 0.002 gives 0.51 and so 1, 0.5 gives 127.5 and so 128.
	EXPECT_EQ(ColorF(1.0000001, 0.999, 0.0019, -0.5).toColor(), Color(255, 255, 0, 0));
	EXPECT_EQ(ColorF(0.5, 1.0, 0.0, 0.002).toColor(), Color(128, 255, 0, 1));
	EXPECT_EQ(ColorF(1.0 / 255.0 * 0.5, 2.0, -0.0, 254.4 / 255.0).toColor(), Color(1, 255, 0, 254));
}

TEST(ColorF, NotANumberGivesZero)
{
	// Ordered comparisons with NaN are false, so a clamp can let it through to an integer
	// conversion that is undefined for it.
	constexpr double nan = std::numeric_limits<double>::quiet_NaN();
	// Evaluated by the compiler, where an out-of-range conversion would not compile.
	constexpr Color folded = ColorF(nan, 0.5, nan, 1.0).toColor();
	EXPECT_EQ(folded, Color(0, 128, 0, 255));
	// volatile keeps the value from being folded, so this covers the conversion at run time.
	volatile double channel = -nan;
	EXPECT_EQ(ColorF(channel, channel, channel, channel).toColor(), Color(0, 0, 0, 0));
}

TEST(ColorF, RoundTripOfEveryByte)
{
	// An int counter, because a uint8 would wrap from 255 to 0 and never end the loop.
	for (int v = 0; v < 256; ++v)
	{
		const uint8 b = static_cast<uint8>(v);
		const Color c(b, b, b, b);
		ASSERT_EQ(ColorF(c).toColor(), c) << v;
	}
	EXPECT_EQ(ColorF(Color(255, 0, 0, 255)).r, 1.0);
	EXPECT_EQ(ColorF(Color(255, 0, 0, 255)).g, 0.0);
	// Alpha is 0 here, yet the result is full white: grayscale leaves alpha out.
	EXPECT_DOUBLE_EQ(ColorF(1, 1, 1, 0).grayscale(), 1.0);
	EXPECT_DOUBLE_EQ(ColorF(0, 1, 0, 1).grayscale(), 0.587);
}

TEST(Color, PackedRedIsTheLowByte)
{
	EXPECT_EQ(Color::FromPacked(0xff00d7ffu), Color(255, 215, 0, 255));
	EXPECT_EQ(Color(1, 2, 3, 4).packed(), 0x04030201u);
}

TEST(Mat4x4, TransformCoordDividesByW)
{
	// The point is a row vector multiplied from the left. Its own w of 99 takes no part; 1 is used
	// instead, which adds the last row as the translation.
	const Mat4x4 m({ 2, 0, 0, 0 }, { 0, 3, 0, 0 }, { 0, 0, 1, 1 }, { 1, 1, 0, 1 });
	// t = (2·1 + 1, 3·2 + 1, 3, 3 + 1) = (3, 7, 3, 4)
	const Float4 t = transformCoord({ 1, 2, 3, 99 }, m);
	EXPECT_FLOAT_EQ(t.x, 0.75f);
	EXPECT_FLOAT_EQ(t.y, 1.75f);
	EXPECT_FLOAT_EQ(t.z, 0.75f);
	EXPECT_FLOAT_EQ(t.w, 1.0f);

	Mat4x4 copy;
	copy = m;
	EXPECT_EQ(copy, m);
	EXPECT_EQ(m * Mat4x4::Identity(), m);
	EXPECT_EQ(m.transposed().transposed(), m);
}
