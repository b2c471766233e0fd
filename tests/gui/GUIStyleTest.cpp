// HSV conversions and arithmetic, and the colour scheme made from one base colour.
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include "engine/api/GUIStyle.hpp"
#include "engine/base/HSV.hpp"

using namespace orx;

namespace
{
	// Compares channel by channel, so a failure names the channel that is off. EXPECT rather than
	// ASSERT lets all four be reported for one colour.
	void ExpectColor(const Color& actual, const Color& expected)
	{
		EXPECT_EQ(actual.r, expected.r);
		EXPECT_EQ(actual.g, expected.g);
		EXPECT_EQ(actual.b, expected.b);
		EXPECT_EQ(actual.a, expected.a);
	}
}

// The expected hues follow the usual hexagon formula. For (0, 140, 220) blue is largest and red
// smallest, so the hue is 60 * (4 - 140 / 220) = 201.818, the saturation is 1 and the value 220 /
// 255. With red largest and blue above green the hue counts back from 360: 360 - 60 * 128 / 255 =
// 329.88.
TEST(HSV, FromColor)
{
	struct Case
	{
		const char* name;
		Color color;
		HSV hsv;
	};
	const Case cases[] = {
		{ "the Null GUI's base", Color(0, 140, 220), HSV(201.8181818, 1.0, 220 / 255.0) },
		{ "red", Color(255, 0, 0), HSV(0, 1, 1) },
		{ "green", Color(0, 255, 0), HSV(120, 1, 1) },
		{ "blue", Color(0, 0, 255), HSV(240, 1, 1) },
		{ "blue above green above red", Color(0, 128, 255), HSV(209.8823529, 1, 1) },
		{ "magenta-red: blue swapped, red stays largest", Color(255, 0, 128), HSV(329.8823529, 1, 1) },
		{ "white: no chroma", Color(255, 255, 255, 7), HSV(0, 0, 1) },
		{ "black", Color(0, 0, 0), HSV(0, 0, 0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const HSV hsv(c.color);
		// The hue gets a wider tolerance because the table writes it with seven decimals only:
		// 201.8181818 is already about 2e-8 away from the exact quotient.
		EXPECT_NEAR(hsv.h, c.hsv.h, 1e-6);
		EXPECT_NEAR(hsv.s, c.hsv.s, 1e-9);
		EXPECT_NEAR(hsv.v, c.hsv.v, 1e-9);
	}
}

TEST(HSV, ToColor)
{
	struct Case
	{
		const char* name;
		HSV hsv;
		uint8 alpha;
		Color color;
	};
	const Case cases[] = {
		{ "the Null GUI's base comes back", HSV(Color(0, 140, 220)), 255, Color(0, 140, 220, 255) },
		{ "sector 0", HSV(0, 1, 1), 255, Color(255, 0, 0, 255) },
		{ "sector 1", HSV(90, 1, 1), 9, Color(128, 255, 0, 9) },
		{ "sector 2", HSV(120, 1, 1), 255, Color(0, 255, 0, 255) },
		{ "sector 3", HSV(210, 1, 1), 255, Color(0, 128, 255, 255) },
		{ "sector 4", HSV(240, 0.5, 1), 255, Color(128, 128, 255, 255) },
		{ "sector 5", HSV(330, 1, 1), 255, Color(255, 0, 128, 255) },
		{ "363 is 3", HSV(363, 1, 1), 255, HSV(3, 1, 1).toColor() },
		{ "363 exactly", HSV(363, 1, 1), 255, Color(255, 13, 0, 255) },
		{ "a negative hue wraps", HSV(-120, 1, 1), 255, Color(0, 0, 255, 255) },
		{ "grey", HSV(77, 0, 0.5), 255, Color(128, 128, 128, 255) },
		{ "a hue that is not a number reads as 0", HSV(std::numeric_limits<double>::quiet_NaN(), 1, 1), 255,
			Color(255, 0, 0, 255) },
		{ "a value beyond 1 is held at 255", HSV(0, 0, 3), 255, Color(255, 255, 255, 255) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ExpectColor(c.hsv.toColor(c.alpha), c.color);
	}
}

TEST(HSV, ArithmeticClampsSaturationAndValueButNotHue)
{
	struct Case
	{
		const char* name;
		HSV result;
		HSV expected;
	};
	// The results are computed while the table is built. 0.9 + 0.25 would be 1.15 and is held at
	// 1, 0.1 - 0.3 is held at 0, while the hues 363 and -10 come out unchanged and are left for
	// toColor to wrap.
	const Case cases[] = {
		{ "sum within range", HSV(10, 0.2, 0.3) + HSV(5, 0.1, 0.1), HSV(15, 0.3, 0.4) },
		{ "sum past 1", HSV(355, 0.9, 0.9) + HSV(8, 0.25, 0.2), HSV(363, 1, 1) },
		{ "difference below 0", HSV(10, 0.1, 0.1) - HSV(20, 0.3, 0.3), HSV(-10, 0, 0) },
		{ "negative offset added", HSV(100, 0.5, 0.4) + HSV(0, 0, -0.5), HSV(100, 0.5, 0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_NEAR(c.result.h, c.expected.h, 1e-9);
		EXPECT_NEAR(c.result.s, c.expected.s, 1e-9);
		EXPECT_NEAR(c.result.v, c.expected.v, 1e-9);
	}
}

TEST(GUIStyle, FromTheNullGUIBaseColour)
{
	const GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	struct Case
	{
		const char* field;
		Color actual;
		Color expected;
	};
	// Rows with a literal colour pin the final channels; rows built with toColor pin only the HSV
	// offsets and rely on the conversion tested above. For frameOuter the value falls to 220 / 255
	// - 0.5, so blue is 92.5, rounded to 93, and green is 140 / 220 of that, 58.9, rounded to 59.
	const Case cases[] = {
		{ "face: the base through HSV and back", style.face, Color(0, 140, 220, 255) },
		{ "frameOuter: v - 0.5", style.frameOuter, Color(0, 59, 93, 255) },
		{ "frameInner", style.frameInner, Color(0, 59, 93, 255) },
		{ "line", style.line, Color(0, 59, 93, 255) },
		{ "outline", style.outline, Color(0, 59, 93, 255) },
		{ "boxFill: s 0.1, v 1", style.boxFill, Color(230, 246, 255, 255) },
		{ "boxHoverFill", style.boxHoverFill, Color(255, 255, 255, 255) },
		{ "frameFill", style.frameFill, HSV(201.8181818, 0.95, 220 / 255.0 - 0.05).toColor() },
		{ "frameHighlight", style.frameHighlight, HSV(201.8181818, 0.8, 1).toColor() },
		{ "disabledFill", style.disabledFill, HSV(201.8181818, 0.4, 220 / 255.0 + 0.1).toColor() },
		{ "trackOff", style.trackOff, HSV(201.8181818, 0.65, 220 / 255.0 - 0.25).toColor() },
		{ "trackOn: hue + 8, s and v clamped", style.trackOn, HSV(209.8181818, 1, 1).toColor() },
		{ "hoverGlow: alpha 80", style.hoverGlow, HSV(201.8181818, 0.9, 1).toColor(80) },
		{ "pressedFace", style.pressedFace, HSV(209.8181818, 0.7, 1).toColor() },
		{ "pressedGloss", style.pressedGloss, HSV(209.8181818, 0.5, 1).toColor() },
		{ "text", style.text, Color(255, 255, 255, 255) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.field);
		ExpectColor(c.actual, c.expected);
	}
	// The optional must hold a colour before it is dereferenced below, so this check ends the test
	// on failure instead of letting it go on.
	ASSERT_TRUE(style.background.has_value());
	EXPECT_EQ(style.background->a, 240);
	ExpectColor(*style.background, HSV(201.8181818, 0.5, 1).toColor(240));
	ASSERT_TRUE(style.disabledOverlay.has_value());
	EXPECT_EQ(style.disabledOverlay->a, 140);
	EXPECT_FALSE(style.textShadow.has_value());
	EXPECT_FALSE(style.backgroundTexture.has_value());
	EXPECT_TRUE(style.tileBackground);
}

TEST(GUIStyle, HueOffsetPastThreeSixtyIsNotWrappedBeforeTheConversion)
{
	// Hue 355.06: trackOn and the pressed colours reach 363, drawn as hue 3.
	const Color base(255, 0, 21);
	const HSV b(base);
	// The hue is 360 - 60 * 21 / 255 = 355.06. The test needs a base above 352, since otherwise
	// adding 8 would not pass 360 and nothing would have to wrap.
	ASSERT_NEAR(b.h, 355.0588, 1e-3);
	const GUIStyle style = GUIStyle::fromColor(base);
	// Taking off 360 by hand gives the hue that the style's 363.06 must be drawn as. The literal
	// below checks the same colour without HSV: 3.0588 / 60 * 255 = 13 for green.
	ExpectColor(style.trackOn, HSV(b.h + 8 - 360, 1, 1).toColor());
	ExpectColor(style.trackOn, Color(255, 13, 0, 255));
	ExpectColor(style.pressedGloss, HSV(b.h + 8 - 360, 0.5, 1).toColor());
}
