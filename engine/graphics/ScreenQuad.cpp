// ScreenQuad over the GPU layer.
#include "engine/graphics/ScreenQuad.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	namespace
	{
		// Holds one fixed quad that covers the whole target and draws it with the states a
		// screen-space pass asks for. init makes the buffers and the always-passing depth state
		// and stores the context last, and without that context drawWith returns early. Both
		// public draws end in drawWith, which sets states through the graphics component and then
		// binds the buffers on the context itself. Shaders must be bound by the caller.
		struct QuadVertex
		{
			float position[2];
			float texcoord[2];
		};

		static_assert(sizeof(QuadVertex) == 16);

		// Clip-space y points up while texture v points down, so the top-left corner (-1, 1) takes
		// texcoord (0, 0).
		constexpr QuadVertex QuadVertices[4] = {
			{ { -1, 1 }, { 0, 0 } },
			{ { 1, 1 }, { 1, 0 } },
			{ { -1, -1 }, { 0, 1 } },
			{ { 1, -1 }, { 1, 1 } },
		};

		// The two triangles share the edge between vertices 1 and 2, and both wind clockwise on
		// screen.
		constexpr uint16 QuadIndices[6] = { 0, 1, 2, 2, 1, 3 };
	}

	bool ScreenQuad::init(gpu::Device* device, gpu::Context* context)
	{
		if (!device || !context)
		{
			return false;
		}
		gpu::BufferDesc vertexDesc;
		vertexDesc.byteWidth = sizeof QuadVertices;
		vertexDesc.usage = gpu::Usage::Immutable;
		vertexDesc.bindFlags = gpu::Bind::VertexBuffer;
		gpu::BufferDesc indexDesc;
		indexDesc.byteWidth = sizeof QuadIndices;
		indexDesc.usage = gpu::Usage::Immutable;
		indexDesc.bindFlags = gpu::Bind::IndexBuffer;
		gpu::DepthStencilDesc everyDepth;
		everyDepth.depthFunc = Comparison::Always;
		// A negative result means failure. The chain stops at the first one, and release drops
		// whatever was already made.
		if (device->createBuffer(vertexDesc, QuadVertices, m_vertexBuffer) < 0
			|| device->createBuffer(indexDesc, QuadIndices, m_indexBuffer) < 0
			|| device->createDepthStencilState(everyDepth, m_everyDepth) < 0)
		{
			release();
			return false;
		}
		m_context = context;
		return true;
	}

	void ScreenQuad::draw(const bool linear, const DepthState& depth, const bool add) const
	{
		drawWith(linear, depth, add, nullptr);
	}

	void ScreenQuad::drawWritingEveryDepth(const bool linear) const
	{
		drawWith(linear, DepthState{ true, 1 }, false, m_everyDepth);
	}

	void ScreenQuad::drawWith(const bool linear, const DepthState& depth, const bool add,
		const std::shared_ptr<gpu::DepthStencilState>& everyDepth) const
	{
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (!graphics || !m_context)
		{
			return;
		}
		graphics->setDepthState(depth);
		graphics->setRasterizerState(1);
		// One and One with OpAdd give source plus target, with no weighting by alpha.
		graphics->setBlendState(add ? BlendState{ true, BlendValue::One, BlendValue::One, BlendValue::OpAdd }
			: BlendState{ false, BlendValue::SrcAlpha, BlendValue::InvSrcAlpha, BlendValue::OpAdd });
		graphics->setSamplerStatePS(0, SamplerState{ 0, TextureAddress::Clamp,
			linear ? TextureFilter::MinMagMipLinear : TextureFilter::MinMagMipPoint });
		graphics->setInputLayout(u"ScreenQuad");
		m_context->IASetIndexBuffer(m_indexBuffer, gpu::Format::R16_Uint, 0);
		m_context->IASetVertexBuffer(m_vertexBuffer, sizeof(QuadVertex), 0);
		if (everyDepth)
		{
			// This has to follow setDepthState above, because the state bound last is the one the
			// draw uses.
			m_context->OMSetDepthStencilState(everyDepth, 0);
		}
		m_context->DrawIndexed(6, 0, 0);
	}

	void ScreenQuad::release()
	{
		m_vertexBuffer.reset();
		m_indexBuffer.reset();
		m_everyDepth.reset();
		// The context is a borrowed pointer; clearing it turns later draws into no-ops.
		m_context = nullptr;
	}
}
