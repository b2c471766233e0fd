// CD3D11Sprite: forwards the 2D draws to the batch and flushes it through its backend.
#include "engine/graphics/Sprite.hpp"
#include "engine/api/Log.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexShader.hpp"
#include "engine/graphics/SpriteGpuBackend.hpp"

namespace orx
{
	namespace
	{
		// Stands in while no GPU backend exists: every write succeeds and nothing is drawn.
		class NullSpriteBackend final : public SpriteBackend
		{
		public:
			// Puts the sprite interface on top of a batch: draws, transforms and samplers are
			// handed to m_batch, and flush passes the batch to a backend. init with a device loads
			// the circle texture and makes the GPU backend. Without one, flush supplies a backend
			// that accepts everything and draws nothing, so callers need no special case. The draw
			// methods themselves only pack loose arguments into the arrays the batch takes.
			void begin() override {}
			bool writeIndices(uint32, const uint16*, uint32, bool) override { return true; }
			bool writeVertices(uint32, const SpriteVertex*, uint32, bool) override { return true; }
			void drawIndexed(uint32, uint32, int32) override {}
			void renderTargetSize(int32& width, int32& height) override { width = 1280; height = 600; }
			void setTransformConstant(const float (&)[4]) override {}
			void setPipeline(int32) override {}
			void setBlendState(const BlendState&) override {}
			void setSamplerState(uint32, const SamplerState&) override {}
			void setStencilState(const StencilState&) override {}
			void setStencilValue(uint8) override {}
			void setTexture(uint32, const SpriteTexture&) override {}
		};
	}

	template <>
	IOrvexSprite* createComponent<IOrvexSprite>()
	{
		return new CD3D11Sprite();
	}

	CD3D11Sprite::CD3D11Sprite() = default;

	// The backend classes are complete at this point, which destroying the object held by
	// m_backend requires.
	CD3D11Sprite::~CD3D11Sprite() = default;

	bool CD3D11Sprite::init(platform::gpu::Device* device, platform::gpu::Context* context)
	{
		// Having no device is not an error: the texture and GPU backend are skipped, the batch is
		// still reset and init succeeds.
		if (device)
		{
			m_circle = Texture(FilePath(u"engine/assets/circle.png"), true);
			if (m_circle.isEmpty())
			{
				Log(1, u"円テクスチャが見つかりませんでした。");
				return false;
			}
			m_batch.setCircleTexture(SpriteTexture{ m_circle.id(), m_circle.format(), m_circle.keepAlive() });

			auto gpu = std::make_unique<SpriteGpuBackend>();
			// The new backend is initialised while still a local, so a failure destroys it and
			// leaves m_backend as it was.
			if (!gpu->init(device, context, OrvexEngine::GetGraphics(), OrvexEngine::GetShader()))
			{
				return false;
			}
			m_backend = std::move(gpu);
		}
		m_batch.reset();
		return true;
	}



	void CD3D11Sprite::flush()
	{
		if (!m_backend)
		{
			m_backend = std::make_unique<NullSpriteBackend>();
		}
		m_batch.flush(*m_backend);
	}

	void CD3D11Sprite::setTransform(const Vec2& scale, const Vec2& translation)
	{
		// The order is scale x, scale y, translation x, translation y, and getTransform returns
		// its four numbers in the same order.
		m_batch.queue().setTransform({ static_cast<float>(scale.x), static_cast<float>(scale.y),
			static_cast<float>(translation.x), static_cast<float>(translation.y) });
	}

	std::array<double, 4> CD3D11Sprite::getTransform() const
	{
		const SpriteTransform t = m_batch.queue().getTransform();
		// The values were narrowed to float when set, so they may come back slightly different: a
		// scale of 0.1 returns as about 0.1000000015.
		return { t.sx, t.sy, t.tx, t.ty };
	}

	void CD3D11Sprite::setSamplerState(const uint32 slot, const SamplerState& state)
	{
		m_batch.queue().setSamplerState(slot, state);
	}

	void CD3D11Sprite::drawTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2,
		const Color& c0, const Color& c1, const Color& c2)
	{
		// Entry i of both arrays belongs to the same corner, so points and colours must keep the
		// same order.
		const Vec2 p[3] = { p0, p1, p2 };
		const Color c[3] = { c0, c1, c2 };
		m_batch.drawTriangle(p, c);
	}

	void CD3D11Sprite::drawRectColors(const float left, const float top, const float right, const float bottom,
		const Color& c0, const Color& c1, const Color& c2, const Color& c3)
	{
		// The colours keep the caller's order; the four-colour RectF draw passes top-left,
		// top-right, bottom-right, bottom-left.
		const Color c[4] = { c0, c1, c2, c3 };
		m_batch.drawRectColors(left, top, right, bottom, c);
	}

	void CD3D11Sprite::drawQuadColors(const float x0, const float y0, const float x1, const float y1,
		const float x2, const float y2, const float x3, const float y3,
		const Color& c0, const Color& c1, const Color& c2, const Color& c3)
	{
		// Corners are stored as x, y pairs, so corner i sits at p[2 * i] and p[2 * i + 1]; corner
		// 2 is p[4] and p[5].
		const float p[8] = { x0, y0, x1, y1, x2, y2, x3, y3 };
		const Color c[4] = { c0, c1, c2, c3 };
		m_batch.drawQuadColors(p, c);
	}

	void CD3D11Sprite::drawQuad(const float x0, const float y0, const float x1, const float y1,
		const float x2, const float y2, const float x3, const float y3, const Color& color)
	{
		const float p[8] = { x0, y0, x1, y1, x2, y2, x3, y3 };
		m_batch.drawQuad(p, color);
	}

	void CD3D11Sprite::drawTexturedQuad(const SpriteTexture& texture, const float x0, const float y0,
		const float x1, const float y1, const float x2, const float y2, const float x3, const float y3,
		const float u0, const float v0, const float u1, const float v1, const Color& color)
	{
		const float p[8] = { x0, y0, x1, y1, x2, y2, x3, y3 };
		m_batch.drawTexturedQuad(texture, p, u0, v0, u1, v1, color);
	}
}
