// Ray: an origin and a direction (of unit length when it comes from the camera).
#pragma once
#include "engine/base/Vec3.hpp"

namespace orx
{
	struct Ray
	{
		Vec3 origin;
		Vec3 direction;

		constexpr Ray() = default;

		constexpr Ray(const Vec3& from, const Vec3& dir) : origin(from), direction(dir) {}

		constexpr Vec3 pointAt(const double t) const { return origin + direction * t; }

		constexpr bool operator==(const Ray&) const = default;
	};
}
