// Quaternion: a rotation as four floats x, y, z, w.
#pragma once
#include "engine/base/Float4.hpp"

namespace orx
{
	// Keeps x, y, z, w in that order at 16-byte alignment; the default value is the identity (0,
	// 0, 0, 1), and equality compares lanes exactly, so q and -q differ.
	struct alignas(16) Quaternion
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		float w = 1.0f;

		constexpr Quaternion() = default;

		constexpr Quaternion(const float qx, const float qy, const float qz, const float qw) : x(qx), y(qy), z(qz), w(qw) {}

		static constexpr Quaternion Identity() { return {}; }

		constexpr Float4 asFloat4() const { return { x, y, z, w }; }

		constexpr bool operator==(const Quaternion&) const = default;
	};
}
