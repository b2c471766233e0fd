// Rect (int32) and RectF (double): top-left corner, width and height; containment is half-open.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Quad.hpp"
#include "engine/base/Vec2.hpp"

namespace orx
{
	struct TextureRegion;
	struct TexturedQuad;

	struct Rect
	{
		int32 x = 0;
		int32 y = 0;
		int32 w = 0;
		int32 h = 0;

		constexpr Rect() = default;

		constexpr Rect(const int32 px, const int32 py, const int32 width, const int32 height)
			: x(px), y(py), w(width), h(height) {}

		constexpr Rect(const Point& pos, const Point& size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}

		constexpr Point pos() const { return { x, y }; }

		constexpr Point size() const { return { w, h }; }

		// x <= p.x < x + w and y <= p.y < y + h; the far edges are widened to 64 bits so that
		// a rectangle near the int32 limits cannot wrap around.
		constexpr bool contains(const Point& p) const
		{
			return x <= p.x && static_cast<int64>(p.x) < static_cast<int64>(x) + w
				&& y <= p.y && static_cast<int64>(p.y) < static_cast<int64>(y) + h;
		}

		// Grown by d on every side (a negative d shrinks it).
		constexpr Rect stretched(const Point& d) const
		{
			return { x - d.x, y - d.y, w + 2 * d.x, h + 2 * d.y };
		}

		// Shrunk by 3 pixels on every side.
		constexpr Rect shrunk3() const { return stretched({ -3, -3 }); }

		constexpr Quad asQuad() const
		{
			const double l = x, t = y, r = static_cast<double>(x) + w, b = static_cast<double>(y) + h;
			return { { l, t }, { r, t }, { r, b }, { l, b } };
		}

		// Drawn through the 2D batch (implemented with the graphics code).
		const Rect& draw(const Color& color = Color(255, 255, 255, 255)) const;

		// A band from inner inside the edge to outer outside it.
		const Rect& drawFrame(double inner, double outer, const Color& color = Color(255, 255, 255, 255)) const;

		// The region's texture and uv over this rectangle's corners (implemented with the textures).
		TexturedQuad operator()(const TextureRegion& region) const;

		// The cursor (Mouse::Pos) is inside.
		bool mouseOver() const;

		// The left button went down, is down, or went up this frame with the cursor inside.
		bool leftClicked() const;
		bool leftPressed() const;
		bool leftReleased() const;

		constexpr bool operator==(const Rect&) const = default;
	};

	inline bool Point::intersects(const Rect& rect) const
	{
		return rect.contains(*this);
	}

	struct RectF
	{
		double x = 0.0;
		double y = 0.0;
		double w = 0.0;
		double h = 0.0;

		constexpr RectF() = default;

		constexpr RectF(const double px, const double py, const double width, const double height)
			: x(px), y(py), w(width), h(height) {}

		constexpr RectF(const Vec2& pos, const Vec2& size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}

		constexpr RectF(const Rect& r) : x(r.x), y(r.y), w(r.w), h(r.h) {}

		constexpr Vec2 pos() const { return { x, y }; }

		constexpr Vec2 size() const { return { w, h }; }

		constexpr bool contains(const Vec2& p) const
		{
			return x <= p.x && p.x < x + w && y <= p.y && p.y < y + h;
		}

		constexpr bool contains(const Point& p) const
		{
			return contains(Vec2(static_cast<double>(p.x), static_cast<double>(p.y)));
		}

		constexpr Quad asQuad() const
		{
			return { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
		}

		const RectF& draw(const Color& color = Color(255, 255, 255, 255)) const;

		// Colours of the corners top-left, top-right, bottom-right, bottom-left.
		const RectF& draw(const Color& topLeft, const Color& topRight, const Color& bottomRight,
			const Color& bottomLeft) const;

		const RectF& drawFrame(double inner, double outer, const Color& color = Color(255, 255, 255, 255)) const;

		// The cursor (Mouse::Pos, as doubles) is inside.
		bool mouseOver() const;

		bool leftClicked() const;
		bool leftPressed() const;
		bool leftReleased() const;

		constexpr bool operator==(const RectF&) const = default;
	};
}
