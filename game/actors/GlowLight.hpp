// GlowLight: a point light of the 3D scene with a glowing sphere at its position.
#pragma once
#include "game/actors/Object.hpp"

namespace hue
{
	struct GlowLight
	{
		Float3 position;
		orx::ColorF colour{ 1, 1, 1, 1 }; // channels may exceed 1
		float sphereRadius = 0.0f;
		float range = 1.0f;
		orx::int32 kind = 1; // 1 point, 0 directional (direction = position)

		// Sets the light in the scene slot and draws its sphere.
		void apply(orx::uint32 slot) const;
	};
}
