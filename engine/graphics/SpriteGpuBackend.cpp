// SpriteGpuBackend: ring-buffer writes with discarding or non-overwriting maps, indexed draws,
// the transform constant, and the states handed on to the graphics component.
#include "engine/graphics/SpriteGpuBackend.hpp"
#include <cstring>
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexTexture.hpp"
#include "engine/core/interfaces/IOrvexShader.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	namespace
	{
		const char16_t* const PipelineShaders[6][2] = {
			{ nullptr, nullptr },
			{ u"Shape", u"Shape" },
			{ u"Sprite", u"Sprite" },
			{ u"ShapeStencil", u"ShapeStencil" },
			{ u"SpriteStencil", u"SpriteStencil" },
			{ u"Sprite", u"Font" },
		};
	}

	SpriteGpuBackend::SpriteGpuBackend() = default;

	SpriteGpuBackend::~SpriteGpuBackend() = default;

	bool SpriteGpuBackend::init(gpu::Device* device, gpu::Context* context, IOrvexGraphics* graphics,
		IOrvexShader* shader)
	{
		if (!device || !context || !graphics || !shader)
		{
			return false;
		}
		m_device = device;
		m_context = context;
		m_graphics = graphics;
		m_shader = shader;

		gpu::BufferDesc vb;
		vb.byteWidth = SpriteLimits::RingVertices * sizeof(SpriteVertex);
		vb.usage = gpu::Usage::Dynamic;
		vb.bindFlags = gpu::Bind::VertexBuffer;
		vb.cpuAccess = gpu::CpuAccess::Write;
		gpu::BufferDesc ib = vb;
		ib.byteWidth = SpriteLimits::RingIndices * sizeof(uint16);
		ib.bindFlags = gpu::Bind::IndexBuffer;
		if (device->createBuffer(vb, nullptr, m_vertexRing) < 0 || device->createBuffer(ib, nullptr, m_indexRing) < 0)
		{
			return false;
		}
		return m_transform.init(device, context, 16, false, 0);
	}

	void SpriteGpuBackend::begin()
	{
		m_graphics->setDepthState(DepthState{ false, 0 });
		// Shapes are wound either way: no culling for 2D.
		m_graphics->setRasterizerState(1);
		m_graphics->setInputLayout(u"Sprite");
		m_context->IASetVertexBuffer(m_vertexRing, sizeof(SpriteVertex), 0);
		m_context->IASetIndexBuffer(m_indexRing, gpu::Format::R16_Uint, 0);
	}

	bool SpriteGpuBackend::write(const std::shared_ptr<gpu::Buffer>& buffer, const uint32 byteOffset,
		const void* data, const uint32 bytes, const bool discard)
	{
		gpu::MappedSubresource mapped;
		if (m_context->Map(buffer, discard ? gpu::MapType::WriteDiscard : gpu::MapType::WriteNoOverwrite, mapped) < 0
			|| !mapped.data)
		{
			return false;
		}
		std::memcpy(static_cast<uint8*>(mapped.data) + byteOffset, data, bytes);
		m_context->Unmap(buffer);
		return true;
	}

	bool SpriteGpuBackend::writeIndices(const uint32 position, const uint16* indices, const uint32 count, const bool discard)
	{
		if (static_cast<uint64>(position) + count > SpriteLimits::RingIndices)
		{
			return false;
		}
		return write(m_indexRing, position * sizeof(uint16), indices, count * sizeof(uint16), discard);
	}

	bool SpriteGpuBackend::writeVertices(const uint32 position, const SpriteVertex* vertices, const uint32 count,
		const bool discard)
	{
		if (static_cast<uint64>(position) + count > SpriteLimits::RingVertices)
		{
			return false;
		}
		return write(m_vertexRing, position * sizeof(SpriteVertex), vertices, count * sizeof(SpriteVertex), discard);
	}

	void SpriteGpuBackend::drawIndexed(const uint32 indexCount, const uint32 startIndex, const int32 baseVertex)
	{
		m_context->DrawIndexed(indexCount, startIndex, baseVertex);
	}

	void SpriteGpuBackend::renderTargetSize(int32& width, int32& height)
	{
		const Point size = m_graphics->getRenderTargetSize();
		width = size.x;
		height = size.y;
	}

	void SpriteGpuBackend::setTransformConstant(const float (&c)[4])
	{
		m_shader->setConstantBuffer(m_transform);
		m_transform.update(c, sizeof(c));
	}

	void SpriteGpuBackend::setPipeline(const int32 pipeline)
	{
		if (pipeline <= 0 || pipeline > 5)
		{
			return;
		}
		m_shader->setVS(PipelineShaders[pipeline][0]);
		m_shader->setPS(PipelineShaders[pipeline][1]);
	}

	void SpriteGpuBackend::setBlendState(const BlendState& state)
	{
		m_graphics->setBlendState(state);
	}

	void SpriteGpuBackend::setSamplerState(const uint32 slot, const SamplerState& state)
	{
		m_graphics->setSamplerStatePS(slot, state);
	}

	void SpriteGpuBackend::setStencilState(const StencilState& state)
	{
		m_graphics->setStencilState(state);
	}

	void SpriteGpuBackend::setStencilValue(const uint8 value)
	{
		m_graphics->setStencilValue(value);
	}

	void SpriteGpuBackend::setTexture(const uint32 slot, const SpriteTexture& texture)
	{
		if (IOrvexTexture* textures = OrvexEngine::GetTexture())
		{
			textures->setPS(slot, texture.id);
		}
	}
}
