// The byte layouts of the scene passes' constant buffers and the functions that fill them.
#pragma once
#include <cstddef>
#include "engine/api/Scene3D.hpp"
#include "engine/base/Float4.hpp"
#include "engine/base/Mat4x4.hpp"

namespace orx
{
	// 48 bytes; what a mode does not use stays 0.
	struct FogBlock
	{
		Float4 color;
		float linearEndScale = 0; // end / (end - start)
		float linearInverseSpan = 0; // 1 / (end - start)
		float squareExpInverse0 = 0; // 1 / squareExpParam0
		float squareExp1 = 0;
		float squareExpOneMinus1 = 0; // 1 - squareExpParam1
		float squareExp2 = 0;
		float unused[2] = { 0, 0 };
	};

	struct CameraConstants
	{
		Mat4x4 viewProjection; // transposed
	};

	struct WorldConstants
	{
		Mat4x4 world; // transposed
	};

	struct EyeFogConstants
	{
		Float4 eye; // (x, y, z, 0)
		FogBlock fog;
	};

	struct DrawColorConstants
	{
		Float4 color;
	};

	struct LightCameraConstants
	{
		Mat4x4 view; // transposed
		float tanHalfFovY = 0;
		float aspect = 0;
		float draw = 0; // which of the light pass's draws
		float unused = 0;
	};

	// A directional entry: (direction, 0), colour; a point entry: (position, 0), colour, attenuation.
	struct LightEntry
	{
		Float4 vector;
		Float4 color;
		Float4 attenuation;
	};

	struct LightBlock
	{
		LightEntry entries[Scene3D::MaxLights]; // directional lights first, then point lights
		Float4 ambient;
		float eye[3] = { 0, 0, 0 };
		int32 directionalCount = 0;
		int32 lightCount = 0; // directional plus point
		int32 unused[3] = { 0, 0, 0 };
		FogBlock fog;
	};

	struct FinalizeConstants
	{
		Float4 fogColor;
	};

	struct FXAAConstants
	{
		Float4 inversePixelSize; // (1 / width, 1 / height, 0, 0)
	};

	static_assert(sizeof(FogBlock) == 48);
	static_assert(sizeof(CameraConstants) == 64 && sizeof(WorldConstants) == 64);
	static_assert(sizeof(EyeFogConstants) == 64 && offsetof(EyeFogConstants, fog) == 16);
	static_assert(sizeof(DrawColorConstants) == 16);
	static_assert(sizeof(LightCameraConstants) == 80 && offsetof(LightCameraConstants, tanHalfFovY) == 64);
	static_assert(sizeof(LightEntry) == 48);
	static_assert(sizeof(LightBlock) == 6240);
	static_assert(offsetof(LightBlock, ambient) == 6144 && offsetof(LightBlock, eye) == 6160);
	static_assert(offsetof(LightBlock, directionalCount) == 6172 && offsetof(LightBlock, lightCount) == 6176);
	static_assert(offsetof(LightBlock, fog) == 6192);
	static_assert(sizeof(FinalizeConstants) == 16 && sizeof(FXAAConstants) == 16);

	Float4 ToFloat4(const ColorF& color);

	// The fog block of a record. Linear fog whose start equals its end is a step at that distance
	// (a tiny span instead of an infinite slope).
	FogBlock MakeFogBlock(const Fog& fog);

	// Rewrites the entries of the lights that are on (directional first, then point lights, each in
	// slot order), the counts, ambient, eye and fog; entries past the counts keep what they held.
	// A directional light of zero length has direction (0, 0, 0) and gives no light.
	void FillLightBlock(LightBlock& block, const Light (&lights)[Scene3D::MaxLights], const ColorF& ambient,
		const Vec3& eye, const Fog& fog);

	// The light camera: view transposed, tan(fovY / 2), aspect (1 for a target with a zero side).
	LightCameraConstants MakeLightCameraConstants(const Mat4x4& view, double fov, int32 width, int32 height);

	// (1 / width, 1 / height, 0, 0); a zero side gives 0 on that axis.
	FXAAConstants MakeFXAAConstants(int32 width, int32 height);
}
