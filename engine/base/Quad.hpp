// Quad: four corners, in the order top-left, top-right, bottom-right, bottom-left for a rectangle.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Vec2.hpp"

namespace orx
{
	struct Quad
	{
		Vec2 p0, p1, p2, p3;

		constexpr Quad() = default;

		constexpr Quad(const Vec2& c0, const Vec2& c1, const Vec2& c2, const Vec2& c3)
			: p0(c0), p1(c1), p2(c2), p3(c3) {}

		constexpr Quad movedBy(const Vec2& v) const { return { p0 + v, p1 + v, p2 + v, p3 + v }; }

		// Drawn through the 2D batch (implemented with the graphics code).
		const Quad& draw(const Color& color = Color(255, 255, 255, 255)) const;

		constexpr bool operator==(const Quad&) const = default;
	};
}
