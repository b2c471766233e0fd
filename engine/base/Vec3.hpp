// Vec3: a double-precision 3-D position or direction.
#pragma once
#include <cmath>

namespace orx
{
	struct Vec3
	{
		double x = 0.0;
		double y = 0.0;
		double z = 0.0;

		constexpr Vec3() = default;

		constexpr Vec3(const double px, const double py, const double pz) : x(px), y(py), z(pz) {}

		constexpr bool operator==(const Vec3&) const = default;

		constexpr Vec3 operator+(const Vec3& v) const { return { x + v.x, y + v.y, z + v.z }; }

		constexpr Vec3 operator-(const Vec3& v) const { return { x - v.x, y - v.y, z - v.z }; }

		constexpr Vec3 operator-() const { return { -x, -y, -z }; }

		constexpr Vec3 operator*(const double s) const { return { x * s, y * s, z * s }; }

		// Does not test s: with IEEE doubles a division by 0 yields infinities or NaN rather than
		// an error.
		constexpr Vec3 operator/(const double s) const { return { x / s, y / s, z / s }; }

		constexpr Vec3& operator+=(const Vec3& v) { x += v.x; y += v.y; z += v.z; return *this; }

		constexpr Vec3& operator-=(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }

		constexpr Vec3& operator*=(const double s) { x *= s; y *= s; z *= s; return *this; }

		constexpr double dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }

		// The result is at right angles to both vectors and depends on their order: (1, 0,
		// 0).cross((0, 1, 0)) is (0, 0, 1), and swapping the two gives (0, 0, -1). Parallel
		// vectors give zero.
		constexpr Vec3 cross(const Vec3& v) const
		{
			return { y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x };
		}

		constexpr double lengthSq() const { return x * x + y * y + z * z; }

		double length() const { return std::sqrt(lengthSq()); }

		// The unit vector in this direction; the zero vector stays zero.
		Vec3 normalized() const
		{
			const double len = length();
			// The zero test keeps 0 / 0 from filling the result with NaN.
			return len == 0.0 ? Vec3() : Vec3(x / len, y / len, z / len);
		}
	};

	// The member operator takes the scalar on the right only; this overload accepts 2.0 * v and
	// forwards to it.
	constexpr Vec3 operator*(const double s, const Vec3& v) { return v * s; }
}
