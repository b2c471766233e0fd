// Filling the scene passes' constant buffers.
#include "engine/graphics/SceneConstants.hpp"
#include <algorithm>
#include <cmath>

namespace orx
{
	// Converts scene settings into the float blocks that the scene passes use as shader constants;
	// nothing is uploaded here. FillLightBlock packs the light slots into a dense array and takes
	// its fog part from MakeFogBlock, while the light camera and FXAA constants are built
	// independently from their arguments.
	Float4 ToFloat4(const ColorF& color)
	{
		return { static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b),
			static_cast<float>(color.a) };
	}

	// A mode other than the two handled sets just the colour; the remaining fields stay as
	// FogBlock's construction leaves them.
	FogBlock MakeFogBlock(const Fog& fog)
	{
		FogBlock block;
		block.color = ToFloat4(fog.color);
		if (fog.mode == FogMode::Linear)
		{
			double span = fog.end - fog.start;
			if (span == 0.0)
			{
				// A millionth of the distance keeps the slope steep but finite in float.
				span = std::max(std::abs(fog.end) * 1e-6, 1e-6);
			}
			const double inverse = 1.0 / span;
			// For a distance d, linearEndScale - d * linearInverseSpan equals (end - d) / span.
			// Start 10 and end 50 store 1.25 and 0.025, which gives 1 at d = 10 and 0 at d = 50.
			block.linearEndScale = static_cast<float>(fog.end * inverse);
			block.linearInverseSpan = static_cast<float>(inverse);
		}
		else if (fog.mode == FogMode::SquareExponential)
		{
			// squareExpParam0 must not be 0, as its reciprocal is stored.
			block.squareExpInverse0 = static_cast<float>(1.0 / fog.squareExpParam0);
			block.squareExp1 = static_cast<float>(fog.squareExpParam1);
			block.squareExpOneMinus1 = static_cast<float>(1.0 - fog.squareExpParam1);
			block.squareExp2 = static_cast<float>(fog.squareExpParam2);
		}
		return block;
	}

	// Directional lights come first, then point lights, and slots of another type are skipped.
	// Slots holding point, directional, point give directionalCount 1 and lightCount 3. Entries
	// from lightCount on, and the attenuation of directional entries, are not written and may hold
	// values from an earlier fill.
	void FillLightBlock(LightBlock& block, const Light (&lights)[Scene3D::MaxLights], const ColorF& ambient,
		const Vec3& eye, const Fog& fog)
	{
		int32 entry = 0;
		for (const Light& light : lights)
		{
			if (light.type != LightType::Directional)
			{
				continue;
			}
			const Vec3& d = light.direction;
			const double lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
			// A zero, NaN or overflowing length gives scale 0 rather than a division by it.
			const double scale = (lengthSq > 0.0 && std::isfinite(lengthSq)) ? 1.0 / std::sqrt(lengthSq) : 0.0;
			block.entries[entry].vector = Float4(static_cast<float>(d.x * scale), static_cast<float>(d.y * scale),
				static_cast<float>(d.z * scale), 0.0f);
			block.entries[entry].color = ToFloat4(light.color);
			++entry;
		}
		const int32 directional = entry;
		for (const Light& light : lights)
		{
			if (light.type != LightType::Point)
			{
				continue;
			}
			block.entries[entry].vector = Float4(static_cast<float>(light.position.x), static_cast<float>(light.position.y),
				static_cast<float>(light.position.z), 0.0f);
			block.entries[entry].color = ToFloat4(light.color);
			block.entries[entry].attenuation = Float4(static_cast<float>(light.attenuation.x),
				static_cast<float>(light.attenuation.y), static_cast<float>(light.attenuation.z), 0.0f);
			++entry;
		}
		block.ambient = ToFloat4(ambient);
		block.eye[0] = static_cast<float>(eye.x);
		block.eye[1] = static_cast<float>(eye.y);
		block.eye[2] = static_cast<float>(eye.z);
		block.directionalCount = directional;
		block.lightCount = entry;
		block.fog = MakeFogBlock(fog);
	}

	LightCameraConstants MakeLightCameraConstants(const Mat4x4& view, const double fov, const int32 width, const int32 height)
	{
		LightCameraConstants constants;
		// Callers pass the row-vector view as it is; the transpose happens here.
		constants.view = view.transposed();
		const double fovY = fov * (3.141592653589793 / 180.0);
		constants.tanHalfFovY = static_cast<float>(std::tan(fovY / 2.0));
		constants.aspect = (width > 0 && height > 0) ? static_cast<float>(double(width) / double(height)) : 1.0f;
		return constants;
	}

	FXAAConstants MakeFXAAConstants(const int32 width, const int32 height)
	{
		FXAAConstants constants;
		// An 800 by 600 target gives 0.00125 and about 0.00167; a side of 0 gives 0 instead of
		// infinity.
		constants.inversePixelSize = Float4(width > 0 ? 1.0f / static_cast<float>(width) : 0.0f,
			height > 0 ? 1.0f / static_cast<float>(height) : 0.0f, 0.0f, 0.0f);
		return constants;
	}
}
