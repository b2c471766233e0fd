// SpriteGpuBackend: ring-buffer writes with discarding or non-overwriting maps, indexed draws
// held back and regrouped by kind, the transform constant, and the states handed on to the
// graphics component.
#include "engine/graphics/SpriteGpuBackend.hpp"
#include <algorithm>
#include <cmath>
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
		// The row is the pipeline number, the first column the vertex shader and the second the
		// pixel shader. Row 0 is a filler that apply refuses to bind. Row 5 pairs the Sprite
		// vertex shader with the Font pixel shader.
		const char16_t* const PipelineShaders[6][2] = {
			{ nullptr, nullptr },
			{ u"Shape", u"Shape" },
			{ u"Sprite", u"Sprite" },
			{ u"ShapeStencil", u"ShapeStencil" },
			{ u"SpriteStencil", u"SpriteStencil" },
			{ u"Sprite", u"Font" },
		};

		// Indices drawn between two flushes: the rasterizer's threads rasterize one part of the
		// frame while the main thread bins the next (a part is a few hundred microseconds of binning).
		constexpr uint32 FlushIndices = 4096;

		// The shader pairs that sample texture slot 0.
		bool Samples(const int32 pipeline)
		{
			// drawIndexed drops the texture from the kind of the other pairs, so a texture change
			// between two shape draws does not split them into two kinds.
			return pipeline == SpritePipeline::Sprite || pipeline == SpritePipeline::SpriteStencil
				|| pipeline == SpritePipeline::Font;
		}

		void BindTexture(const uint32 slot, const uint32 id)
		{
			if (IOrvexTexture* textures = OrvexEngine::GetTexture())
			{
				textures->setPS(slot, id);
			}
		}
	}

	SpriteGpuBackend::SpriteGpuBackend() = default;

	SpriteGpuBackend::~SpriteGpuBackend() = default;

	bool SpriteGpuBackend::init(gpu::Device* device, gpu::Context* context, IOrvexGraphics* graphics,
		IOrvexShader* shader)
	{
		// Checked before anything is stored, so a refused init leaves the members as they were.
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
		// The copy keeps the dynamic usage and the write access; the size and the bind flag are
		// then replaced.
		gpu::BufferDesc ib = vb;
		ib.byteWidth = SpriteLimits::RingIndices * sizeof(uint16);
		ib.bindFlags = gpu::Bind::IndexBuffer;
		if (device->createBuffer(vb, nullptr, m_vertexRing) < 0 || device->createBuffer(ib, nullptr, m_indexRing) < 0)
		{
			return false;
		}
		// 16 bytes hold the four floats that setTransformConstant uploads.
		return m_transform.init(device, context, 16, false, 0);
	}

	void SpriteGpuBackend::begin()
	{
		m_held.clear();
		m_kinds.clear();
		m_batchIndices = nullptr;
		m_batchVertices = nullptr;
		// Other passes bind shaders and textures between frames: bind again at the first draw.
		m_boundPipeline = -1;
		// Any id may be a real texture, so a flag and not a special id says that the bound one is
		// unknown.
		m_textureBound = false;
		// m_pipeline and m_texture0 keep their values from the last replay; these flags tell end
		// whether this replay asked for them.
		m_pipelineAsked = m_textureAsked = false;
		m_unflushed = 0;
		m_graphics->setDepthState(DepthState{ false, 0 });
		// Shapes are wound either way: no culling for 2D.
		m_graphics->setRasterizerState(1);
		m_graphics->setInputLayout(u"Sprite");
		// Both rings are bound once at offset 0; draws reach their batch through the start index
		// and the base vertex.
		m_context->IASetVertexBuffer(m_vertexRing, sizeof(SpriteVertex), 0);
		m_context->IASetIndexBuffer(m_indexRing, gpu::Format::R16_Uint, 0);
	}

	void SpriteGpuBackend::end()
	{
		// Must come before the batch pointers are dropped below, because regrouping reads the
		// batch through them.
		drawHeld();
		// Leave bound what the replay asked for last, as if every bind had gone through at once.
		apply(Kind{ m_pipelineAsked ? m_pipeline : 0, m_texture0 }, m_textureAsked);
		m_batchIndices = nullptr;
		m_batchVertices = nullptr;
	}

	bool SpriteGpuBackend::write(const std::shared_ptr<gpu::Buffer>& buffer, const uint32 byteOffset,
		const void* data, const uint32 bytes, const bool discard)
	{
		gpu::MappedSubresource mapped;
		// A discarding map gives up the old contents of the whole buffer; a non-overwriting one
		// keeps them and promises not to touch what the GPU may still read.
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
		// The draws held back read the ring as it is now.
		drawHeld();
		// Cleared before the write, so that after a failed one drawHeld finds no batch and does
		// not regroup.
		m_batchIndices = nullptr;
		// The sum is taken in 64 bits: in 32 bits a position of 0xFFFFFFFF plus 2 would wrap to 1
		// and pass the test.
		if (static_cast<uint64>(position) + count > SpriteLimits::RingIndices
			|| !write(m_indexRing, position * sizeof(uint16), indices, count * sizeof(uint16), discard))
		{
			return false;
		}
		// Keeps the caller's pointer, not a copy. Regrouping reads the indices from here because
		// the ring is mapped for writing.
		m_batchIndices = indices;
		m_batchIndexPosition = position;
		m_batchIndexCount = count;
		return true;
	}

	bool SpriteGpuBackend::writeVertices(const uint32 position, const SpriteVertex* vertices, const uint32 count,
		const bool discard)
	{
		// The bounds of the held draws come from the old batch's vertices, so they go out before
		// the pointer changes.
		drawHeld();
		m_batchVertices = nullptr;
		if (static_cast<uint64>(position) + count > SpriteLimits::RingVertices
			|| !write(m_vertexRing, position * sizeof(SpriteVertex), vertices, count * sizeof(SpriteVertex), discard))
		{
			return false;
		}
		m_batchVertices = vertices;
		m_batchVertexPosition = position;
		m_batchVertexCount = count;
		return true;
	}

	void SpriteGpuBackend::drawIndexed(const uint32 indexCount, const uint32 startIndex, const int32 baseVertex)
	{
		if (indexCount == 0)
		{
			return;
		}
		// Held draws must form one unbroken index range with one base vertex, since regrouping
		// permutes the indices inside that range. After a draw of indices 0 to 5, one starting at
		// 6 joins it; one starting at 12 sends the first off.
		if (!m_held.empty() && (startIndex != m_heldEnd || baseVertex != m_heldBase))
		{
			drawHeld();
		}
		Kind kind{ m_pipeline, Samples(m_pipeline) ? m_texture0 : SpriteTexture{} };
		// Finds the kind among those of the held run or appends it. The number k is good until
		// drawHeld clears m_kinds.
		uint32 k = 0;
		while (k < m_kinds.size() && !(m_kinds[k].pipeline == kind.pipeline && m_kinds[k].texture == kind.texture))
		{
			++k;
		}
		if (k == m_kinds.size())
		{
			m_kinds.push_back(std::move(kind));
		}
		if (m_held.empty())
		{
			m_heldStart = startIndex;
			m_heldEnd = startIndex;
			m_heldBase = baseVertex;
			m_heldMixed = false;
		}
		m_heldEnd += indexCount;
		// A draw of the same kind as the one before extends its entry. Draws of 6 indices with
		// kinds A, A, B become A with 12 and B with 6.
		if (!m_held.empty() && m_held.back().kind == k)
		{
			m_held.back().count += indexCount;
			return;
		}
		// A second entry differs in kind from its neighbour, so from here on regrouping may pay
		// off.
		m_heldMixed = m_heldMixed || !m_held.empty();
		m_held.push_back({ k, indexCount });
	}

	SpriteDrawBounds SpriteGpuBackend::bounds(const uint32 startIndex, const uint32 count) const
	{
		constexpr float Everywhere = INFINITY;
		// Starts inside out, so that the first vertex sets all four sides.
		SpriteDrawBounds b{ Everywhere, Everywhere, -Everywhere, -Everywhere };
		// Turns a ring position into a batch position: with the batch at 300, start index 306
		// reads from element 6.
		const uint16* indices = m_batchIndices + (startIndex - m_batchIndexPosition);
		for (uint32 i = 0; i < count; ++i)
		{
			// Such a vertex is not in the batch and its place is unknown, so the draw is given
			// infinite bounds and counts as touching every pixel.
			if (indices[i] >= m_batchVertexCount)
			{
				return { -Everywhere, -Everywhere, Everywhere, Everywhere };
			}
			const SpriteVertex& v = m_batchVertices[indices[i]];
			// std::min and std::max would pass over a NaN here and leave the bounds too small.
			if (!std::isfinite(v.x) || !std::isfinite(v.y))
			{
				return { -Everywhere, -Everywhere, Everywhere, Everywhere };
			}
			b.left = std::min(b.left, v.x);
			b.right = std::max(b.right, v.x);
			b.top = std::min(b.top, v.y);
			b.bottom = std::max(b.bottom, v.y);
		}
		return b;
	}

	void SpriteGpuBackend::drawHeld()
	{
		if (m_held.empty())
		{
			return;
		}
		// Stays false unless the ring was rewritten, so a failed map falls back to the recorded
		// order below.
		bool regrouped = false;
		// Regrouping rewrites the held indices from the batch written last: they must lie in it.
		const bool inBatch = m_batchIndices && m_batchVertices && m_heldBase == static_cast<int32>(m_batchVertexPosition)
			&& m_heldStart >= m_batchIndexPosition && m_heldEnd <= m_batchIndexPosition + m_batchIndexCount;
		if (m_heldMixed && inBatch)
		{
			m_order.clear();
			uint32 start = m_heldStart;
			for (const HeldDraw& d : m_held)
			{
				// Added in recorded order, which the overlap rule of SpriteDrawOrder depends on.
				// When the loop ends, start equals m_heldEnd.
				m_order.add(d.kind, d.count, bounds(start, d.count));
				start += d.count;
			}
			if (m_order.regroup())
			{
				// The held draws' indices in the new order, written over their own part of the ring.
				const uint16* source = m_batchIndices + (m_heldStart - m_batchIndexPosition);
				m_reordered.resize(start - m_heldStart);
				uint16* out = m_reordered.data();
				for (const uint32 i : m_order.order())
				{
					// recordedStart counts from the first held index, as source does; copy_n
					// returns the place where the next draw's indices go.
					out = std::copy_n(source + m_order.recordedStart(i), m_order.indexCount(i), out);
				}
				// The held draws have not been issued yet, so their range can be rewritten without
				// a discard, which would lose the other indices in the ring.
				regrouped = write(m_indexRing, m_heldStart * sizeof(uint16), m_reordered.data(),
					static_cast<uint32>(m_reordered.size() * sizeof(uint16)), false);
			}
		}
		if (regrouped)
		{
			for (const SpriteDrawOrder::Group& g : m_order.groups())
			{
				// A group's start counts from the run's first index, hence the added m_heldStart
				// below.
				apply(m_kinds[g.kind], Samples(m_kinds[g.kind].pipeline));
				draw(g.count, m_heldStart + g.start);
			}
		}
		else
		{
			uint32 start = m_heldStart;
			for (const HeldDraw& d : m_held)
			{
				apply(m_kinds[d.kind], Samples(m_kinds[d.kind].pipeline));
				draw(d.count, start);
				start += d.count;
			}
		}
		// Emptying the lists also lets go of the textures the kinds kept alive.
		m_held.clear();
		m_kinds.clear();
	}

	void SpriteGpuBackend::draw(const uint32 count, const uint32 start)
	{
		m_context->DrawIndexed(count, start, m_heldBase);
		m_unflushed += count;
		// Tested after a whole draw: one draw of 10,000 indices is not split and causes a single
		// flush.
		if (m_unflushed >= FlushIndices)
		{
			m_context->Flush();
			m_unflushed = 0;
		}
	}

	void SpriteGpuBackend::apply(const Kind& kind, const bool withTexture)
	{
		// Pipeline 0, meaning none was asked for yet, leaves the bound shaders alone.
		if (kind.pipeline != m_boundPipeline && kind.pipeline > 0 && kind.pipeline <= 5)
		{
			m_shader->setVS(PipelineShaders[kind.pipeline][0]);
			m_shader->setPS(PipelineShaders[kind.pipeline][1]);
			m_boundPipeline = kind.pipeline;
		}
		if (withTexture && (!m_textureBound || kind.texture.id != m_boundTexture))
		{
			BindTexture(0, kind.texture.id);
			m_boundTexture = kind.texture.id;
			m_textureBound = true;
		}
	}

	void SpriteGpuBackend::renderTargetSize(int32& width, int32& height)
	{
		const Point size = m_graphics->getRenderTargetSize();
		width = size.x;
		height = size.y;
	}

	void SpriteGpuBackend::setTransformConstant(const float (&c)[4])
	{
		// The held draws were recorded under the old transform and must be issued before it
		// changes.
		drawHeld();
		m_shader->setConstantBuffer(m_transform);
		// c is a reference to an array, so sizeof gives 16 bytes and not the size of a pointer.
		m_transform.update(c, sizeof(c));
	}

	void SpriteGpuBackend::setPipeline(const int32 pipeline)
	{
		// Bound with the next draw of that pipeline (nothing for 0 or an unknown id).
		if (pipeline > 0 && pipeline <= 5)
		{
			m_pipeline = pipeline;
			m_pipelineAsked = true;
		}
	}

	void SpriteGpuBackend::setBlendState(const BlendState& state)
	{
		// The blend state is not part of a kind, so draws on either side of a change cannot be
		// regrouped together. The same holds for the sampler and stencil setters below.
		drawHeld();
		m_graphics->setBlendState(state);
	}

	void SpriteGpuBackend::setSamplerState(const uint32 slot, const SamplerState& state)
	{
		drawHeld();
		m_graphics->setSamplerStatePS(slot, state);
	}

	void SpriteGpuBackend::setStencilState(const StencilState& state)
	{
		drawHeld();
		m_graphics->setStencilState(state);
	}

	void SpriteGpuBackend::setStencilValue(const uint8 value)
	{
		drawHeld();
		m_graphics->setStencilValue(value);
	}

	void SpriteGpuBackend::setTexture(const uint32 slot, const SpriteTexture& texture)
	{
		// Slot 0 is part of the kind and waits for the next draw; other slots are bound at once,
		// after the draws that relied on the old binding.
		if (slot == 0)
		{
			m_texture0 = texture;
			m_textureAsked = true;
			return;
		}
		drawHeld();
		BindTexture(slot, texture.id);
	}
}
