// CD3D11Sprite: the 2D batch component; records shapes and states on the CPU and flushes them
// once per frame through a SpriteBackend over the GPU layer.
#pragma once
#include <memory>
#include "engine/api/Texture.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"
#include "engine/graphics/SpriteBatch.hpp"

namespace orx
{
	// Offers a shape-by-shape drawing interface whose inline methods only forward to m_batch, or
	// to its command queue for states. States and draws land in one ordered command list, so a
	// state must be set before the draws it is meant to affect and leaves earlier draws alone. The
	// forwards send nothing to the GPU: the recorded frame waits for the flush, which replays it
	// through the backend this object owns.
	class CD3D11Sprite final : public IOrvexSprite
	{
	public:
		CD3D11Sprite();
		~CD3D11Sprite() override;

		bool init(platform::gpu::Device* device, platform::gpu::Context* context) override;

		// Looks at closed batches and current vertices only, so a frame in which nothing but
		// states was set reports false.
		bool hasPendingDraws() const override { return m_batch.hasPendingDraws(); }

		// SpriteBatch::flush logs a failed buffer map and drops the frame; this returns void, so
		// callers get no result to test.
		void flush() override;

		// The replay scales first and then translates, so the translation is in target pixels:
		// with scale 2 and translation 10, x = 5 lands on pixel 20.
		void setTransform(const Vec2& scale, const Vec2& translation) override;
		std::array<double, 4> getTransform() const override;
		// A changed state ends the current run of merged draws, so grouping draws by state yields
		// fewer draw calls.
		void setBlendState(const BlendState& state) override { m_batch.queue().setBlendState(state); }
		BlendState getBlendState() const override { return m_batch.queue().getBlendState(); }
		void setSamplerState(uint32 slot, const SamplerState& state) override;
		// Slots 0 and 1 exist; a higher slot yields a default SamplerState.
		SamplerState getSamplerState(uint32 slot) const override { return m_batch.queue().getSamplerState(slot); }
		// Later draws use the stencil pipelines only when the state has both enable and use2D set.
		void setStencilState(const StencilState& state) override { m_batch.queue().setStencilState(state); }
		StencilState getStencilState() const override { return m_batch.queue().getStencilState(); }
		void setStencilValue(uint8 value) override { m_batch.queue().setStencilValue(value); }
		uint8 getStencilValue() const override { return m_batch.queue().getStencilValue(); }
		// There is one save slot, holding the blend state, both samplers and the stencil state; a
		// second save overwrites the first. Transform, stencil value and textures are not covered.
		void saveRenderStates() override { m_batch.queue().saveRenderStates(); }
		// Does nothing without an earlier save, and uses that save up.
		void restoreRenderStates() override { m_batch.queue().restoreRenderStates(); }

		void drawTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2,
			const Color& c0, const Color& c1, const Color& c2) override;
		void drawRectColors(float left, float top, float right, float bottom,
			const Color& c0, const Color& c1, const Color& c2, const Color& c3) override;
		void drawRect(float left, float top, float right, float bottom, const Color& color) override
		{
			m_batch.drawRect(left, top, right, bottom, color);
		}
		void drawRectFrame(float left, float top, float right, float bottom, float thickness,
			const Color& color) override
		{
			m_batch.drawRectFrame(left, top, right, bottom, thickness, color);
		}
		void drawCircle(float x, float y, float r, const Color& color) override { m_batch.drawCircle(x, y, r, color); }
		void drawCircleFrame(float x, float y, float innerRadius, float thickness, const Color& color) override
		{
			m_batch.drawCircleFrame(x, y, innerRadius, thickness, color);
		}
		void drawPie(float x, float y, float r, float startAngle, float angle, const Color& color) override
		{
			m_batch.drawPie(x, y, r, startAngle, angle, color);
		}
		void drawArc(float x, float y, float innerRadius, float startAngle, float angle, float thickness,
			const Color& color) override
		{
			m_batch.drawArc(x, y, innerRadius, startAngle, angle, thickness, color);
		}
		void drawEllipse(float x, float y, float rx, float ry, const Color& color) override
		{
			m_batch.drawEllipse(x, y, rx, ry, color);
		}
		void drawEllipseFrame(float x, float y, float rx, float ry, float thickness, const Color& color) override
		{
			m_batch.drawEllipseFrame(x, y, rx, ry, thickness, color);
		}
		void drawLine(float x0, float y0, float x1, float y1, float thickness, const Color& c0, const Color& c1) override
		{
			m_batch.drawLine(x0, y0, x1, y1, thickness, c0, c1);
		}
		void drawQuadColors(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
			const Color& c0, const Color& c1, const Color& c2, const Color& c3) override;
		void drawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
			const Color& color) override;
		// The 16-bit count limits one call to 65535 points.
		void drawLineString(const Vec2* points, uint16 count, const Optional<Vec2>& offset,
			float thickness, const Color& color, bool closed) override
		{
			m_batch.drawLineString(points, count, offset, thickness, color, closed);
		}
		void drawTextureRegion(const SpriteTexture& texture, float left, float top, float right,
			float bottom, float u0, float v0, float u1, float v1, const Color& color) override
		{
			m_batch.drawTextureRegion(texture, left, top, right, bottom, u0, v0, u1, v1, color);
		}
		void drawTexturedQuad(const SpriteTexture& texture, float x0, float y0, float x1, float y1,
			float x2, float y2, float x3, float y3, float u0, float v0, float u1, float v1, const Color& color) override;
		void drawVertices(const SpriteTexture* texture, const SpriteGeometry& geometry,
			const Optional<Vec2>& offset, const Optional<Color>& color) override
		{
			m_batch.drawVertices(texture, geometry, offset, color);
		}

		// The GPU half of the flush; until one is given, flush replays into nothing.
		void setBackend(std::unique_ptr<SpriteBackend> backend) { m_backend = std::move(backend); }

		// Borrowed: setBackend destroys the previous backend, so do not keep this pointer across
		// that call. Null while no backend is set.
		SpriteBackend* backend() const { return m_backend.get(); }

		const SpriteBatch& batch() const { return m_batch; }

	private:
		// Members are destroyed in reverse order, so the backend and the circle texture both
		// outlive m_batch.
		std::unique_ptr<SpriteBackend> m_backend;
		Texture m_circle;
		// Allocates one full-sized batch on construction, before anything is drawn.
		SpriteBatch m_batch;
	};
}
