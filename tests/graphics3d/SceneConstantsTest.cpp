// The scene's constant-buffer layouts: the light block's packing order and bytes, the fog block,
// the light camera and FXAA constants, and the degenerate inputs that must stay finite.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>
#include "engine/graphics/SceneConstants.hpp"

using namespace orx;

namespace
{
	template <class T>
	float FloatAt(const T& block, const size_t offset)
	{
		float value;
		std::memcpy(&value, reinterpret_cast<const uint8*>(&block) + offset, sizeof value);
		return value;
	}

	template <class T>
	int32 IntAt(const T& block, const size_t offset)
	{
		int32 value;
		std::memcpy(&value, reinterpret_cast<const uint8*>(&block) + offset, sizeof value);
		return value;
	}

	struct Lights
	{
		Light slots[Scene3D::MaxLights];
	};
}

TEST(SceneConstants, LightsArePackedDirectionalFirstThenPointInSlotOrder)
{
	auto lights = std::make_unique<Lights>();
	lights->slots[5] = Light::Point({ 1, 0, 0, 1 }, { 5, 6, 7 }, { 1, 0.5, 0.25 });
	lights->slots[9] = Light::Directional({ 0, 1, 0, 1 }, { 0, 0, 2 });
	lights->slots[2] = Light::Point({ 0, 0, 1, 1 }, { 2, 3, 4 }, { 1, 0, 0 });
	lights->slots[7].type = 3; // neither directional nor point

	auto block = std::make_unique<LightBlock>();
	FillLightBlock(*block, lights->slots, { 0.1, 0.2, 0.3, 0.4 }, { 0, 4, -16 }, Fog());
	EXPECT_EQ(IntAt(*block, 6172), 1);
	EXPECT_EQ(IntAt(*block, 6176), 3);
	// Entry 0: slot 9 with its direction normalised.
	EXPECT_FLOAT_EQ(FloatAt(*block, 8), 1.0f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 20), 1.0f);
	// Entry 1: slot 2; entry 2: slot 5 with its attenuation at bytes 32..47 of the entry.
	EXPECT_FLOAT_EQ(FloatAt(*block, 48 + 0), 2.0f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 48 + 24), 1.0f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 96 + 0), 5.0f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 96 + 8), 7.0f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 96 + 16), 1.0f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 96 + 36), 0.5f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 96 + 40), 0.25f);
	// Ambient, then the eye.
	EXPECT_FLOAT_EQ(FloatAt(*block, 6144), 0.1f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 6156), 0.4f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 6164), 4.0f);
	EXPECT_FLOAT_EQ(FloatAt(*block, 6168), -16.0f);

	// Entries past the counts keep what an earlier frame wrote.
	lights->slots[5].type = LightType::Off;
	lights->slots[2].type = LightType::Off;
	lights->slots[9].type = LightType::Off;
	FillLightBlock(*block, lights->slots, {}, {}, Fog());
	EXPECT_EQ(IntAt(*block, 6172), 0);
	EXPECT_EQ(IntAt(*block, 6176), 0);
	EXPECT_FLOAT_EQ(FloatAt(*block, 96), 5.0f);
}

TEST(SceneConstants, FogBlockByMode)
{
	struct Case { const char* name; Fog fog; float b16, b20, b24, b28, b32, b36; };
	Fog linear;
	linear.mode = FogMode::Linear;
	linear.start = 100;
	linear.end = 300;
	linear.color = ColorF(0.5, 0.25, 1, 1);
	Fog square;
	square.mode = FogMode::SquareExponential;
	square.squareExpParam0 = 4;
	square.squareExpParam1 = 0.25;
	square.squareExpParam2 = 3;
	Fog off = linear;
	off.mode = FogMode::None;
	Fog other = square;
	other.mode = 7;
	const Case cases[] = {
		{ "linear", linear, 1.5f, 0.005f, 0, 0, 0, 0 },
		{ "square exponential", square, 0, 0, 0.25f, 0.25f, 0.75f, 3 },
		{ "none", off, 0, 0, 0, 0, 0, 0 },
		{ "unknown mode", other, 0, 0, 0, 0, 0, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const FogBlock block = MakeFogBlock(c.fog);
		EXPECT_FLOAT_EQ(FloatAt(block, 0), float(c.fog.color.r));
		EXPECT_FLOAT_EQ(FloatAt(block, 16), c.b16);
		EXPECT_FLOAT_EQ(FloatAt(block, 20), c.b20);
		EXPECT_FLOAT_EQ(FloatAt(block, 24), c.b24);
		EXPECT_FLOAT_EQ(FloatAt(block, 28), c.b28);
		EXPECT_FLOAT_EQ(FloatAt(block, 32), c.b32);
		EXPECT_FLOAT_EQ(FloatAt(block, 36), c.b36);
		EXPECT_EQ(FloatAt(block, 40), 0.0f);
		EXPECT_EQ(FloatAt(block, 44), 0.0f);
	}

	// The fog block sits at byte 16 of the eye-and-fog buffer and at 6192 of the light block.
	EyeFogConstants eyeFog;
	eyeFog.fog = MakeFogBlock(linear);
	EXPECT_FLOAT_EQ(FloatAt(eyeFog, 16 + 16), 1.5f);
	auto lights = std::make_unique<Lights>();
	auto block = std::make_unique<LightBlock>();
	FillLightBlock(*block, lights->slots, {}, {}, linear);
	EXPECT_FLOAT_EQ(FloatAt(*block, 6192 + 20), 0.005f);
}

// Linear fog with start equal to end is a step: steep but finite, fogless before, full after.
TEST(SceneConstants, FogWithStartEqualToEndStaysFinite)
{
	for (const double at : { 0.0, 250.0, -40.0 })
	{
		SCOPED_TRACE(at);
		Fog fog;
		fog.mode = FogMode::Linear;
		fog.start = at;
		fog.end = at;
		const FogBlock block = MakeFogBlock(fog);
		ASSERT_TRUE(std::isfinite(block.linearEndScale));
		ASSERT_TRUE(std::isfinite(block.linearInverseSpan));
		// The shader's factor end/(end-start) - distance/(end-start), clamped to 0..1.
		const auto factor = [&](const double distance) {
			return std::clamp(double(block.linearEndScale) - distance * block.linearInverseSpan, 0.0, 1.0);
		};
		EXPECT_EQ(factor(at - 1), 1.0);
		EXPECT_EQ(factor(at + 1), 0.0);
	}
}

// A directional light of zero length is uploaded as direction 0 (no light), not as NaN.
TEST(SceneConstants, ZeroLengthDirectionIsFinite)
{
	auto lights = std::make_unique<Lights>();
	lights->slots[0] = Light::Directional({ 1, 1, 1, 1 }, { 0, 0, 0 });
	lights->slots[1] = Light::Directional({ 1, 1, 1, 1 }, { 1e-100, 0, 0 });
	auto block = std::make_unique<LightBlock>();
	FillLightBlock(*block, lights->slots, {}, {}, Fog());
	ASSERT_EQ(block->directionalCount, 2);
	for (int e = 0; e < 2; ++e)
	{
		const Float4& v = block->entries[e].vector;
		EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
	}
	EXPECT_EQ(block->entries[0].vector, Float4(0, 0, 0, 0));
	EXPECT_FLOAT_EQ(block->entries[1].vector.x, 1.0f);
}

TEST(SceneConstants, LightCameraAndFXAA)
{
	const Mat4x4 view{ { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 }, { 13, 14, 15, 16 } };
	const LightCameraConstants camera = MakeLightCameraConstants(view, 90, 1280, 640);
	// Column by column: bytes 4..7 hold row 1, column 0.
	EXPECT_FLOAT_EQ(FloatAt(camera, 4), 5.0f);
	EXPECT_FLOAT_EQ(FloatAt(camera, 16), 2.0f);
	EXPECT_NEAR(FloatAt(camera, 64), 1.0f, 1e-6);
	EXPECT_FLOAT_EQ(FloatAt(camera, 68), 2.0f);
	EXPECT_FLOAT_EQ(MakeLightCameraConstants(view, 45, 640, 0).aspect, 1.0f);

	const FXAAConstants fxaa = MakeFXAAConstants(1280, 600);
	EXPECT_EQ(fxaa.inversePixelSize, Float4(1.0f / 1280, 1.0f / 600, 0, 0));
	const FXAAConstants flat = MakeFXAAConstants(1280, 0);
	EXPECT_EQ(flat.inversePixelSize, Float4(1.0f / 1280, 0, 0, 0));
}
