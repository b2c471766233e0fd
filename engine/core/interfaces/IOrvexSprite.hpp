// IOrvexSprite: the component interface for the 2D batch and shapes.
#pragma once
#include <array>
#include "engine/base/Optional.hpp"
#include "engine/base/Vec2.hpp"
#include "engine/core/ComponentFactory.hpp"
#include "engine/graphics/RenderStates.hpp"
#include "engine/graphics/SpriteTypes.hpp"

namespace orx
{
	namespace platform::gpu
	{
		// Forward declarations are enough here, because init takes the device and context only as
		// pointers.
		class Device;
		class Context;
	}

	// Callers set up transform, blend, sampler and stencil state, then issue shapes in pixel or
	// texture terms; the draws are held in the batch until flush replays them, so hasPendingDraws
	// tells whether a flush still has work.
	class IOrvexSprite
	{
	public:
		virtual ~IOrvexSprite() = default;

		// Without a device the batch records and its flush replays into nothing (CPU use only).
		virtual bool init(platform::gpu::Device* device, platform::gpu::Context* context) = 0;

		virtual bool hasPendingDraws() const = 0;

		virtual void flush() = 0;

		// Scale and translation are the whole transform, four numbers in all, so it cannot express
		// rotation or shear.
		virtual void setTransform(const Vec2& scale, const Vec2& translation) = 0;

		// sx, sy, tx, ty
		virtual std::array<double, 4> getTransform() const = 0;

		virtual void setBlendState(const BlendState& state) = 0;

		// The state getters return by value, so a caller can keep the result, set another state
		// and later pass the kept one back.
		virtual BlendState getBlendState() const = 0;

		virtual void setSamplerState(uint32 slot, const SamplerState& state) = 0;

		virtual SamplerState getSamplerState(uint32 slot) const = 0;

		virtual void setStencilState(const StencilState& state) = 0;

		virtual StencilState getStencilState() const = 0;

		// The value is 8 bits wide, so it ranges over 0..255.
		virtual void setStencilValue(uint8 value) = 0;

		virtual uint8 getStencilValue() const = 0;

		virtual void saveRenderStates() = 0;

		virtual void restoreRenderStates() = 0;

		// Each corner has its own colour: c0 belongs to p0, c1 to p1 and c2 to p2.
		virtual void drawTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2,
			const Color& c0, const Color& c1, const Color& c2) = 0;

		// Colours top-left, top-right, bottom-right, bottom-left.
		virtual void drawRectColors(float left, float top, float right, float bottom,
			const Color& c0, const Color& c1, const Color& c2, const Color& c3) = 0;

		// Takes edges, not a position and size: left 10 and right 30 make a rectangle 20 wide.
		virtual void drawRect(float left, float top, float right, float bottom, const Color& color) = 0;

		virtual void drawRectFrame(float left, float top, float right, float bottom, float thickness,
			const Color& color) = 0;

		virtual void drawCircle(float x, float y, float r, const Color& color) = 0;

		// The ring is given by its inner radius and a thickness, not by two radii.
		virtual void drawCircleFrame(float x, float y, float innerRadius, float thickness, const Color& color) = 0;

		// Angles in radians clockwise from 12 o'clock.
		virtual void drawPie(float x, float y, float r, float startAngle, float angle, const Color& color) = 0;

		virtual void drawArc(float x, float y, float innerRadius, float startAngle, float angle, float thickness,
			const Color& color) = 0;

		virtual void drawEllipse(float x, float y, float rx, float ry, const Color& color) = 0;

		virtual void drawEllipseFrame(float x, float y, float rx, float ry, float thickness, const Color& color) = 0;

		virtual void drawLine(float x0, float y0, float x1, float y1, float thickness,
			const Color& c0, const Color& c1) = 0;

		// Corners top-left, top-right, bottom-right, bottom-left as x, y pairs.
		virtual void drawQuadColors(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
			const Color& c0, const Color& c1, const Color& c2, const Color& c3) = 0;

		virtual void drawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
			const Color& color) = 0;

		// The points are a raw array of count elements, and the 16-bit count limits one call to
		// 65535 points.
		virtual void drawLineString(const Vec2* points, uint16 count, const Optional<Vec2>& offset,
			float thickness, const Color& color, bool closed) = 0;

		virtual void drawTextureRegion(const SpriteTexture& texture, float left, float top, float right,
			float bottom, float u0, float v0, float u1, float v1, const Color& color) = 0;

		virtual void drawTexturedQuad(const SpriteTexture& texture, float x0, float y0, float x1, float y1,
			float x2, float y2, float x3, float y3, float u0, float v0, float u1, float v1, const Color& color) = 0;

		// The texture is a pointer here, unlike the reference in the other textured draws, so the
		// signature admits geometry without one.
		virtual void drawVertices(const SpriteTexture* texture, const SpriteGeometry& geometry,
			const Optional<Vec2>& offset, const Optional<Color>& color) = 0;
	};

	// The specialization must be declared before its first use, or the compiler would instantiate
	// the primary template instead.
	template <>
	IOrvexSprite* createComponent<IOrvexSprite>();
}
