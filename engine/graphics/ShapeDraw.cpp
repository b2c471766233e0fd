// The draw functions of Rect, RectF, Quad and Circle: each narrows its numbers and forwards to the 2D batch.
#include "engine/base/Circle.hpp"
#include "engine/base/Quad.hpp"
#include "engine/base/Rect.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	namespace
	{
		// Narrows the shapes' double coordinates to float and hands each draw to the sprite
		// component. Rectangles are passed as left, top, right and bottom edges instead of a size.
		// Without a sprite component a draw does nothing, and each call returns the shape itself
		// so that calls can be chained.
		float F(const double v) { return static_cast<float>(v); }
	}

	const Rect& Rect::draw(const Color& color) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			// Summed as integers (wide enough not to wrap), then converted.
			sprite->drawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(static_cast<int64>(x) + w),
				static_cast<float>(static_cast<int64>(y) + h), color);
		}
		return *this;
	}

	const Rect& Rect::drawFrame(const double inner, const double outer, const Color& color) const
	{
		// Going through RectF keeps the frame arithmetic in one place.
		RectF(*this).drawFrame(inner, outer, color);
		return *this;
	}

	const RectF& RectF::draw(const Color& color) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			// The far edges are summed in double and narrowed once, which loses less than adding
			// two floats.
			sprite->drawRect(F(x), F(y), F(x + w), F(y + h), color);
		}
		return *this;
	}

	const RectF& RectF::draw(const Color& topLeft, const Color& topRight, const Color& bottomRight,
		const Color& bottomLeft) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			sprite->drawRectColors(F(x), F(y), F(x + w), F(y + h), topLeft, topRight, bottomRight, bottomLeft);
		}
		return *this;
	}

	const RectF& RectF::drawFrame(const double inner, const double outer, const Color& color) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			// The rectangle passed is shrunk by inner, and the thickness is the sum of both parts.
			// With x 10, w 100, inner 2 and outer 3 the edges are 12 and 108 and the thickness is
			// 5; 12 - 5 is 7, which is x - outer.
			sprite->drawRectFrame(F(x + inner), F(y + inner), F(x + w - inner), F(y + h - inner),
				F(inner + outer), color);
		}
		return *this;
	}

	const Quad& Quad::draw(const Color& color) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			sprite->drawQuad(F(p0.x), F(p0.y), F(p1.x), F(p1.y), F(p2.x), F(p2.y), F(p3.x), F(p3.y), color);
		}
		return *this;
	}

	const Circle& Circle::draw(const Color& color) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			sprite->drawCircle(F(x), F(y), F(r), color);
		}
		return *this;
	}

	const Circle& Circle::drawFrame(const double inner, const double outer, const Color& color) const
	{
		if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
		{
			// Same scheme with a radius: r 50, inner 2 and outer 3 give radius 48 and thickness 5,
			// and 48 + 5 is r + outer.
			sprite->drawCircleFrame(F(x), F(y), F(r - inner), F(inner + outer), color);
		}
		return *this;
	}
}
