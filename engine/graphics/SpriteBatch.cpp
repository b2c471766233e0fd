// SpriteBatch: the current batch, closing batches, and the replay of one frame over the backend.
#include "engine/graphics/SpriteBatch.hpp"
#include <algorithm>
#include "engine/api/Log.hpp"

namespace orx
{
	// Collects vertices and indices in fixed-size arrays and replays them in command order. A
	// shape asks begin for room, writes through the returned pointers, then passes its counts to
	// end, which records the draw. Each batch needs an UploadBatch command ahead of its draws: the
	// queue's reset supplies the first and closeBatch(true) the one for the batch that follows, so
	// reset must run before the first frame is recorded. flush pairs uploads with closed batches
	// in order, then queues the current states for the next frame.
	SpriteBatch::SpriteBatch()
		: m_vertices(SpriteLimits::BatchVertices)
		, m_indices(SpriteLimits::BatchIndices)
	{
	}

	// Indices must be written as base plus the shape's own vertex number: with 40 vertices already
	// present, a triangle uses 40, 41 and 42. They stay relative to the batch, and the ring
	// position is added at replay.
	SpriteVertex* SpriteBatch::begin(const uint32 v, const uint32 i, uint16*& indices, uint16& base)
	{
		if (v > SpriteLimits::BatchVertices || i > SpriteLimits::BatchIndices)
		{
			// Shared by all instances, so the message appears once per run however many draws are
			// refused.
			static bool logged = false;
			if (!logged)
			{
				logged = true;
				Log(2, u"CD3D11Sprite: 1 回の描画の頂点数またはインデックス数がバッチの上限を超えたため、描画しませんでした。");
			}
			return nullptr;
		}
		// A draw that fills the batch exactly still fits; one that does not moves whole to the
		// next batch and is never split.
		if (m_vertexCount + v > SpriteLimits::BatchVertices || m_indexCount + i > SpriteLimits::BatchIndices)
		{
			closeBatch(true);
		}
		indices = m_indices.data() + m_indexCount;
		base = static_cast<uint16>(m_vertexCount);
		return m_vertices.data() + m_vertexCount;
	}

	void SpriteBatch::end(const uint32 v, const uint32 i, const int32 drawType, const SpriteTexture* texture)
	{
		m_vertexCount += v;
		m_indexCount += i;
		// The texture command has to precede the draw that uses it. Null leaves the current
		// texture in place.
		if (texture)
		{
			m_queue.setTexture(0, *texture);
		}
		m_queue.recordDraw(i, drawType);
	}

	void SpriteBatch::closeBatch(const bool upload)
	{
		// Storage grows only when a frame needs more batches than any before it. It must be
		// full-sized, because the swap makes it the current batch and begin hands out raw pointers
		// into it.
		if (m_closedCount == m_closed.size())
		{
			m_closed.push_back({ std::vector<SpriteVertex>(SpriteLimits::BatchVertices),
				std::vector<uint16>(SpriteLimits::BatchIndices), 0, 0 });
		}
		ClosedBatch& closed = m_closed[m_closedCount++];
		closed.vertices.swap(m_vertices);
		closed.indices.swap(m_indices);
		closed.vertexCount = m_vertexCount;
		closed.indexCount = m_indexCount;
		m_vertexCount = 0;
		m_indexCount = 0;
		// The command announces the batch that starts now, not the one just closed; flush passes
		// false because no batch follows.
		if (upload)
		{
			m_queue.appendUploadBatch();
		}
	}

	void SpriteBatch::reset()
	{
		m_queue.reset();
	}

	void SpriteBatch::dropFrame()
	{
		m_closedCount = 0;
		m_vertexCount = 0;
		m_indexCount = 0;
		m_queue.clearAll();
		// The ring's contents are unknown now: the next upload restarts both rings with a discard.
		m_indexRingPosition = SpriteLimits::RingIndices;
		m_vertexRingPosition = SpriteLimits::RingVertices;
		m_queue.reset();
	}

	bool SpriteBatch::flush(SpriteBackend& backend)
	{
		closeBatch(false);
		backend.begin();

		size_t cursor = 0;
		uint32 startIndex = 0;
		int32 baseVertex = 0;
		for (const SpriteCommand& command : m_queue.commands())
		{
			switch (command.code)
			{
			case SpriteCommandCode::UploadBatch:
			{
				if (cursor >= m_closedCount)
				{
					break;
				}
				const ClosedBatch& closed = m_closed[cursor];
				++cursor;
				if (closed.vertexCount == 0)
				{
					break;
				}
				const uint32 h = closed.indexCount;
				const uint32 g = closed.vertexCount;
				// In a ring of 1000 at position 900, 100 more indices fit exactly, while 200
				// restart at 0 with a discard.
				bool discard = m_indexRingPosition + h > SpriteLimits::RingIndices;
				if (discard)
				{
					m_indexRingPosition = 0;
				}
				if (!backend.writeIndices(m_indexRingPosition, closed.indices.data(), h, discard))
				{
					Log(1, u"CD3D11Sprite: インデックスバッファのマップに失敗したため、このフレームの 2D 描画を破棄しました。");
					backend.end();
					dropFrame();
					return false;
				}
				m_indexRingPosition += h;
				discard = m_vertexRingPosition + g > SpriteLimits::RingVertices;
				if (discard)
				{
					m_vertexRingPosition = 0;
				}
				if (!backend.writeVertices(m_vertexRingPosition, closed.vertices.data(), g, discard))
				{
					Log(1, u"CD3D11Sprite: 頂点バッファのマップに失敗したため、このフレームの 2D 描画を破棄しました。");
					backend.end();
					dropFrame();
					return false;
				}
				m_vertexRingPosition += g;
				// The positions have already moved past the batch, so step back to its start: 40
				// vertices written at 100 leave the position at 140 and give a baseVertex of 100.
				baseVertex = static_cast<int32>(m_vertexRingPosition - g);
				startIndex = m_indexRingPosition - h;
				break;
			}
			case SpriteCommandCode::Draw:
				backend.drawIndexed(command.value, startIndex, baseVertex);
				// Indices were stored in draw order, so the next draw starts where this one stops.
				startIndex += command.value;
				break;
			case SpriteCommandCode::Transform:
			{
				const SpriteTransform t = m_queue.popTransform();
				int32 width = 0, height = 0;
				backend.renderTargetSize(width, height);
				const float w = static_cast<float>(std::max(width, 1));
				const float hgt = static_cast<float>(std::max(height, 1));
				// Maps pixels to clip space and flips y. At 800 by 600 with no scaling or
				// translation, x = 0 gives -1 and x = 800 gives 1, while y = 0 gives 1 and y = 600
				// gives -1. The clamp to 1 above avoids dividing by zero.
				const float c[4] = { t.sx * 2.0f / w, t.sy * -2.0f / hgt,
					(2.0f / w) * t.tx - 1.0f, (-2.0f / hgt) * t.ty + 1.0f };
				backend.setTransformConstant(c);
				break;
			}
			case SpriteCommandCode::Pipeline:
				backend.setPipeline(static_cast<int32>(command.value));
				break;
			case SpriteCommandCode::BlendState:
				backend.setBlendState(m_queue.popBlendState());
				break;
			case SpriteCommandCode::SamplerState:
				backend.setSamplerState(command.value, m_queue.popSamplerState(command.value));
				break;
			case SpriteCommandCode::StencilState:
				backend.setStencilState(m_queue.popStencilState());
				break;
			case SpriteCommandCode::StencilValue:
				backend.setStencilValue(static_cast<uint8>(command.value));
				break;
			case SpriteCommandCode::Texture:
				backend.setTexture(command.value, m_queue.popTexture(command.value));
				break;
			}
		}

		backend.end();
		m_closedCount = 0;
		m_vertexCount = 0;
		m_indexCount = 0;
		m_queue.clearAll();
		m_queue.reset();
		return true;
	}
}
