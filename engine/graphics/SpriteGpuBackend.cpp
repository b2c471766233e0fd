// SpriteGpuBackend: ring-buffer writes with discarding or non-overwriting maps, indexed draws,
// and the 2D states made once per value.
#include "engine/graphics/SpriteGpuBackend.hpp"
#include <cstring>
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

	bool SpriteGpuBackend::init(gpu::Device* device, gpu::Context* context, IOrvexShader* shader)
	{
		if (!device || !context || !shader)
		{
			return false;
		}
		m_device = device;
		m_context = context;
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
		if (!m_transform.init(device, context, 16, false, 0))
		{
			return false;
		}
		const std::vector<uint8> vs = shader->getVSBytecode(u"Sprite");
		gpu::InputElementDesc elements[3];
		elements[0] = { "POSITION", 0, gpu::Format::R32G32_Float, 0, 0 };
		elements[1] = { "TEXCOORD", 0, gpu::Format::R32G32_Float, 0, 8 };
		elements[2] = { "COLOR", 0, gpu::Format::R8G8B8A8_Unorm, 0, 16 };
		if (vs.empty() || device->createInputLayout(elements, 3, vs.data(), vs.size(), m_layout) < 0)
		{
			return false;
		}
		gpu::RasterizerDesc rd;
		rd.cull = gpu::Cull::None;
		return device->createRasterizerState(rd, m_rasterizer) >= 0;
	}

	void SpriteGpuBackend::begin()
	{
		for (auto it = m_uploads.begin(); it != m_uploads.end();)
		{
			it = it->second.source.expired() ? m_uploads.erase(it) : std::next(it);
		}
		m_context->RSSetState(m_rasterizer);
		gpu::Viewport viewport;
		viewport.width = static_cast<float>(m_targetSize.x);
		viewport.height = static_cast<float>(m_targetSize.y);
		m_context->RSSetViewports(viewport);
		applyDepthStencil();
		m_context->IASetInputLayout(m_layout);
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
		width = m_targetSize.x;
		height = m_targetSize.y;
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
		auto& cached = m_blends[{ state.enable, state.src, state.dst, state.op }];
		if (!cached)
		{
			gpu::BlendDesc desc;
			desc.target[0].enable = state.enable;
			desc.target[0].src = state.src;
			desc.target[0].dst = state.dst;
			desc.target[0].op = state.op;
			// Alpha accumulates coverage the same way.
			desc.target[0].srcAlpha = BlendValue::One;
			desc.target[0].dstAlpha = state.dst;
			desc.target[0].opAlpha = state.op;
			m_device->createBlendState(desc, cached);
		}
		const float factor[4] = { 0, 0, 0, 0 };
		m_context->OMSetBlendState(cached, factor, 0xFFFFFFFFu);
	}

	void SpriteGpuBackend::setSamplerState(const uint32 slot, const SamplerState& state)
	{
		auto& cached = m_samplers[{ state.maxAnisotropy, state.addressMode, state.filter }];
		if (!cached)
		{
			gpu::SamplerDesc desc;
			desc.filter = state.filter;
			desc.addressU = desc.addressV = desc.addressW = state.addressMode;
			desc.maxAnisotropy = state.maxAnisotropy;
			m_device->createSamplerState(desc, cached);
		}
		m_context->PSSetSamplers(slot, cached);
	}

	void SpriteGpuBackend::setStencilState(const StencilState& state)
	{
		m_stencil = state;
		applyDepthStencil();
	}

	void SpriteGpuBackend::setStencilValue(const uint8 value)
	{
		m_stencilValue = value;
		applyDepthStencil();
	}

	void SpriteGpuBackend::applyDepthStencil()
	{
		auto& cached = m_depthStencils[{ m_stencil.enable, m_stencil.passOp, m_stencil.func }];
		if (!cached)
		{
			gpu::DepthStencilDesc desc;
			desc.depthEnable = false;
			desc.depthWriteMask = 0;
			desc.stencilEnable = m_stencil.enable;
			desc.front.pass = desc.back.pass = m_stencil.passOp;
			desc.front.func = desc.back.func = m_stencil.func;
			m_device->createDepthStencilState(desc, cached);
		}
		m_context->OMSetDepthStencilState(cached, m_stencilValue);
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
		std::shared_ptr<gpu::ShaderResourceView> view = texture.view;
		if (!view && texture.pixels)
		{
			view = upload(texture.pixels);
		}
		m_context->PSSetShaderResources(slot, 1, &view);
	}
}
