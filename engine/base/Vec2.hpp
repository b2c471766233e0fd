// Vec2: a double-precision 2-D position or size.
#pragma once
#include <cmath>
#include "engine/base/Point.hpp"

namespace orx
{
	// The defaulted == compares both components exactly, with no tolerance: an x of 0.1 + 0.2 does
	// not equal an x of 0.3.
	struct Vec2
	{
		double x = 0.0;
		double y = 0.0;

		constexpr Vec2() = default;

		constexpr Vec2(const double px, const double py) : x(px), y(py) {}

		// Not explicit, so a Point turns into a Vec2 by itself, for example as the right operand
		// of +.
		constexpr Vec2(const Point& p) : x(p.x), y(p.y) {}

		constexpr bool operator==(const Vec2&) const = default;

		constexpr Vec2 operator+(const Vec2& v) const { return { x + v.x, y + v.y }; }

		constexpr Vec2 operator-(const Vec2& v) const { return { x - v.x, y - v.y }; }

		constexpr Vec2 operator-() const { return { -x, -y }; }

		constexpr Vec2 operator*(const double s) const { return { x * s, y * s }; }

		constexpr Vec2 operator/(const double s) const { return { x / s, y / s }; }

		constexpr Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }

		constexpr Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }

		constexpr Vec2& operator*=(const double s) { x *= s; y *= s; return *this; }

		constexpr double dot(const Vec2& v) const { return x * v.x + y * v.y; }

		// Saves the square root where lengths are only compared: (3, 4) gives 25, while length()
		// gives 5.
		constexpr double lengthSq() const { return x * x + y * y; }

		double length() const { return std::sqrt(lengthSq()); }

		// The unit vector in this direction; the zero vector stays zero.
		Vec2 normalized() const
		{
			const double len = length();
			// Without the zero test, 0 / 0 would put NaN in both components; (3, 4) becomes (0.6,
			// 0.8).
			return len == 0.0 ? Vec2() : Vec2(x / len, y / len);
		}
	};

	constexpr Vec2 operator*(const double s, const Vec2& v) { return v * s; }
}
