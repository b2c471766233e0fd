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

		// A half-sized level by 2×2 averages of four-byte pixels.
		std::vector<uint8> Halve(const std::vector<uint8>& src, const int32 w, const int32 h)
		{
			const int32 hw = std::max(1, w / 2);
			const int32 hh = std::max(1, h / 2);
			std::vector<uint8> dst(static_cast<size_t>(hw) * hh * 4);
			for (int32 y = 0; y < hh; ++y)
			{
				for (int32 x = 0; x < hw; ++x)
				{
					const int32 x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
					const int32 y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
					for (int32 c = 0; c < 4; ++c)
					{
						const auto at = [&](int32 px, int32 py) { return src[(static_cast<size_t>(py) * w + px) * 4 + c]; };
						dst[(static_cast<size_t>(y) * hw + x) * 4 + c]
							= static_cast<uint8>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
					}
				}
			}
			return dst;
		}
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
		for (auto it = m_uploads.begin(); it != m_uploads.end();)
		{
			it = it->second.source.expired() ? m_uploads.erase(it) : std::next(it);
		}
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

	std::shared_ptr<gpu::ShaderResourceView> SpriteGpuBackend::upload(const std::shared_ptr<SpriteTexturePixels>& pixels)
	{
		Upload& entry = m_uploads[pixels.get()];
		if (entry.view && entry.version == pixels->version && entry.source.lock() == pixels)
		{
			return entry.view;
		}
		const uint32 bpp = gpu::FormatSize(pixels->format);
		if (pixels->width <= 0 || pixels->height <= 0 || bpp == 0
			|| pixels->bytes.size() < static_cast<size_t>(pixels->width) * pixels->height * bpp)
		{
			return nullptr;
		}
		gpu::Texture2DDesc desc;
		desc.width = static_cast<uint32>(pixels->width);
		desc.height = static_cast<uint32>(pixels->height);
		desc.format = pixels->format;
		desc.bindFlags = gpu::Bind::ShaderResource;
		std::vector<std::vector<uint8>> levels{ pixels->bytes };
		if (pixels->mipmaps && bpp == 4)
		{
			int32 w = pixels->width, h = pixels->height;
			while (w > 1 || h > 1)
			{
				levels.push_back(Halve(levels.back(), w, h));
				w = std::max(1, w / 2);
				h = std::max(1, h / 2);
			}
		}
		desc.mipLevels = static_cast<uint32>(levels.size());
		std::vector<gpu::SubresourceData> data(levels.size());
		for (size_t i = 0; i < levels.size(); ++i)
		{
			data[i].data = levels[i].data();
			data[i].rowPitch = 0;
		}
		std::shared_ptr<gpu::Texture2D> texture;
		std::shared_ptr<gpu::ShaderResourceView> view;
		if (m_device->createTexture2D(desc, data.data(), texture) < 0
			|| m_device->createShaderResourceView(texture, view) < 0)
		{
			return nullptr;
		}
		entry = { pixels, pixels->version, view };
		return view;
	}

	void SpriteGpuBackend::setTexture(const uint32 slot, const SpriteTexture& texture)
	{
		if (!texture.view && !texture.pixels)
		{
			// A texture of the texture component, bound by its id.
			if (IOrvexTexture* textures = OrvexEngine::GetTexture())
			{
				textures->setPS(slot, texture.id);
			}
			return;
		}
		const std::shared_ptr<gpu::ShaderResourceView> view = texture.view ? texture.view : upload(texture.pixels);
		m_context->PSSetShaderResources(slot, 1, &view);
	}
}
