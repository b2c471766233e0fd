// Circle: centre and radius; a point on the boundary is inside.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Vec2.hpp"

namespace orx
{
	struct Circle
	{
		double x = 0.0;
		double y = 0.0;
		double r = 0.0;

		constexpr Circle() = default;

		constexpr Circle(const double cx, const double cy, const double radius) : x(cx), y(cy), r(radius) {}

		constexpr Circle(const Vec2& center, const double radius) : x(center.x), y(center.y), r(radius) {}

		constexpr Vec2 center() const { return { x, y }; }

		constexpr bool contains(const Vec2& p) const
		{
			return r * r >= (p.y - y) * (p.y - y) + (p.x - x) * (p.x - x);
		}

		constexpr bool contains(const Point& p) const { return contains(Vec2(p)); }

		// Drawn through the 2D batch (implemented with the graphics code).
		const Circle& draw(const Color& color = Color(255, 255, 255, 255)) const;

		// A ring from inner inside the circle to outer outside it.
		const Circle& drawFrame(double inner, double outer, const Color& color = Color(255, 255, 255, 255)) const;

		// The cursor (Mouse::Pos, as doubles) is inside or on the boundary.
		bool mouseOver() const;

		bool leftClicked() const;
		bool leftReleased() const;

		constexpr bool operator==(const Circle&) const = default;
	};
}
