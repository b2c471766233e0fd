// Float4: four single-precision lanes, the row of a matrix or the body of a quaternion.
#pragma once

namespace orx
{
	struct alignas(16) Float4
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		float w = 0.0f;

		constexpr Float4() = default;

		constexpr Float4(const float px, const float py, const float pz, const float pw) : x(px), y(py), z(pz), w(pw) {}

		constexpr Float4 operator+(const Float4& v) const { return { x + v.x, y + v.y, z + v.z, w + v.w }; }

		constexpr Float4 operator-(const Float4& v) const { return { x - v.x, y - v.y, z - v.z, w - v.w }; }

		constexpr Float4 operator*(const float s) const { return { x * s, y * s, z * s, w * s }; }

		constexpr bool operator==(const Float4&) const = default;
	};
}
