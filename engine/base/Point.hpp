// Point: an int32 pixel position or size.
#pragma once
#include "engine/base/Types.hpp"

namespace orx
{
	struct Rect;

	struct Point
	{
		int32 x = 0;
		int32 y = 0;

		constexpr Point() = default;

		constexpr Point(const int32 px, const int32 py) : x(px), y(py) {}

		constexpr bool operator==(const Point& other) const { return x == other.x && y == other.y; }

		constexpr bool operator!=(const Point& other) const { return x != other.x || y != other.y; }

		constexpr Point operator+(const Point& v) const { return { x + v.x, y + v.y }; }

		constexpr Point operator-(const Point& v) const { return { x - v.x, y - v.y }; }

		constexpr Point operator-() const { return { -x, -y }; }

		constexpr Point operator*(const int32 s) const { return { x * s, y * s }; }

		constexpr Point& operator+=(const Point& v) { x += v.x; y += v.y; return *this; }

		constexpr Point& operator-=(const Point& v) { x -= v.x; y -= v.y; return *this; }

		// Whether this point lies in the rectangle (Rect::contains with the arguments swapped).
		bool intersects(const Rect& rect) const;
	};
}
