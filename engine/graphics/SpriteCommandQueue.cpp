// SpriteCommandQueue: state queue rules, draw merging, save and restore, the frame reset.
#include "engine/graphics/SpriteCommandQueue.hpp"

namespace orx
{
	namespace
	{
		// Records a frame as a list of small commands, while the larger state values wait in
		// first-in, first-out queues, one per kind and slot. A setter pushes value and command
		// together and the replay pops one value per such command, so the two must stay in step.
		// Pipeline ids, stencil values and index counts travel in the command itself. Appending
		// anything but a draw clears m_merge, which tells recordDraw whether it may extend the
		// last command. Between frames clearAll must precede reset, or leftover values make the
		// setters skip states the new list needs.
		template <class T>
		T PopFront(std::deque<T>& queue, const T& fallback)
		{
			if (queue.empty())
			{
				return fallback;
			}
			T value = std::move(queue.front());
			queue.pop_front();
			return value;
		}

		// Equality alone is not enough: clearAll keeps the current value but removes its command,
		// so reset must be able to queue the same value again.
		template <class T>
		bool SkipRepeat(const T& current, const T& value, const std::deque<T>& queue)
		{
			return value == current && !queue.empty();
		}
	}

	void SpriteCommandQueue::append(const SpriteCommandCode code, const uint32 value)
	{
		m_commands.push_back({ code, value });
	}

	void SpriteCommandQueue::setTransform(const SpriteTransform& transform)
	{
		if (SkipRepeat(m_transform, transform, m_transformQueue))
		{
			return;
		}
		m_transform = transform;
		m_transformQueue.push_back(transform);
		append(SpriteCommandCode::Transform, 0);
		m_merge = false;
	}

	void SpriteCommandQueue::setBlendState(const BlendState& state)
	{
		if (SkipRepeat(m_blend, state, m_blendQueue))
		{
			return;
		}
		m_blend = state;
		m_blendQueue.push_back(state);
		append(SpriteCommandCode::BlendState, 0);
		m_merge = false;
	}

	bool SpriteCommandQueue::setSamplerState(const uint32 slot, const SamplerState& state)
	{
		// False means that nothing was recorded; a skipped repeat still returns true.
		if (slot > 1)
		{
			return false;
		}
		if (SkipRepeat(m_samplers[slot], state, m_samplerQueues[slot]))
		{
			return true;
		}
		m_samplers[slot] = state;
		m_samplerQueues[slot].push_back(state);
		append(SpriteCommandCode::SamplerState, slot);
		m_merge = false;
		return true;
	}

	void SpriteCommandQueue::setStencilState(const StencilState& state)
	{
		// recordDraw reads this flag when it picks the pipeline of the next unmerged draw.
		m_stencilActive = state.enable && state.use2D;
		if (SkipRepeat(m_stencil, state, m_stencilQueue))
		{
			return;
		}
		m_stencil = state;
		m_stencilQueue.push_back(state);
		append(SpriteCommandCode::StencilState, 0);
		m_merge = false;
	}

	void SpriteCommandQueue::setStencilValue(const uint8 value)
	{
		// With no value queue to inspect, the flag tells whether this frame's list already holds
		// the command.
		if (value == m_stencilValue && m_stencilValueQueued)
		{
			return;
		}
		m_stencilValue = value;
		append(SpriteCommandCode::StencilValue, value);
		m_stencilValueQueued = true;
		m_merge = false;
	}

	bool SpriteCommandQueue::setTexture(const uint32 slot, const SpriteTexture& texture)
	{
		if (slot > 1)
		{
			return false;
		}
		// A repeated texture leaves m_merge alone, so consecutive draws with the same texture can
		// become one.
		if (SkipRepeat(m_textures[slot], texture, m_textureQueues[slot]))
		{
			return true;
		}
		m_textures[slot] = texture;
		m_textureQueues[slot].push_back(texture);
		append(SpriteCommandCode::Texture, slot);
		m_merge = false;
		return true;
	}

	void SpriteCommandQueue::setPipeline(const int32 id)
	{
		if (id == m_pipeline)
		{
			return;
		}
		m_pipeline = id;
		append(SpriteCommandCode::Pipeline, static_cast<uint32>(id));
		m_merge = false;
	}

	void SpriteCommandQueue::recordDraw(const uint32 indexCount, const int32 drawType)
	{
		// A change of type ends the run even where both types share a pipeline, as Textured and
		// Glyph do while the stencil is active.
		if (drawType != m_lastDrawType)
		{
			m_lastDrawType = drawType;
			m_merge = false;
		}
		// The empty check covers the time after clearAll, which leaves m_merge as it was.
		if (m_merge && !m_commands.empty())
		{
			// Shape draws of 6 and 30 indices become one Draw of 36, which works because their
			// indices are adjacent in the batch.
			m_commands.back().value += indexCount;
			return;
		}
		int32 pipeline = SpritePipeline::None;
		switch (drawType)
		{
		case SpriteDrawType::Shape:
			pipeline = m_stencilActive ? SpritePipeline::ShapeStencil : SpritePipeline::Shape;
			break;
		case SpriteDrawType::Textured:
			pipeline = m_stencilActive ? SpritePipeline::SpriteStencil : SpritePipeline::Sprite;
			break;
		case SpriteDrawType::Glyph:
			pipeline = m_stencilActive ? SpritePipeline::SpriteStencil : SpritePipeline::Font;
			break;
		default:
			break;
		}
		// May clear m_merge, so the flag is set only after the Draw has been appended.
		setPipeline(pipeline);
		append(SpriteCommandCode::Draw, indexCount);
		m_merge = true;
	}

	void SpriteCommandQueue::appendUploadBatch()
	{
		append(SpriteCommandCode::UploadBatch, 0);
		// The next batch lands elsewhere in the rings, so no draw may be extended across this
		// command.
		m_merge = false;
	}

	void SpriteCommandQueue::saveRenderStates()
	{
		m_saved = SavedStates{ m_blend, { m_samplers[0], m_samplers[1] }, m_stencil };
	}

	void SpriteCommandQueue::restoreRenderStates()
	{
		if (!m_saved)
		{
			return;
		}
		m_blend = m_saved->blend;
		m_samplers[0] = m_saved->samplers[0];
		m_samplers[1] = m_saved->samplers[1];
		m_stencil = m_saved->stencil;
		m_saved.reset();
	}

	// Current values are kept, which is what lets reset queue them for the next frame.
	void SpriteCommandQueue::clearAll()
	{
		m_commands.clear();
		m_transformQueue.clear();
		m_blendQueue.clear();
		m_samplerQueues[0].clear();
		m_samplerQueues[1].clear();
		m_stencilQueue.clear();
		m_textureQueues[0].clear();
		m_textureQueues[1].clear();
	}

	void SpriteCommandQueue::reset()
	{
		m_commands.clear();
		// Must be cleared before the setStencilValue call below, which would otherwise skip the
		// unchanged value.
		m_stencilValueQueued = false;
		m_merge = false;
		m_stencilActive = false;
		m_lastDrawType = 0;
		// Comes first so that the first batch is in the rings before any draw reads it.
		appendUploadBatch();
		setTransform(m_transform);
		// Forgets the last frame's pipeline, so that the first draw appends its own even if it is
		// the same one.
		setPipeline(SpritePipeline::None);
		setBlendState(m_blend);
		setSamplerState(0, m_samplers[0]);
		setSamplerState(1, m_samplers[1]);
		setStencilState(m_stencil);
		// Textures are not queued here; once clearAll has emptied their queues, the next
		// setTexture appends its command even for an unchanged texture.
		setStencilValue(m_stencilValue);
	}

	SpriteTransform SpriteCommandQueue::getTransform() const
	{
		return m_transformQueue.empty() ? m_transform : m_transformQueue.back();
	}

	BlendState SpriteCommandQueue::getBlendState() const
	{
		return m_blendQueue.empty() ? m_blend : m_blendQueue.back();
	}

	SamplerState SpriteCommandQueue::getSamplerState(const uint32 slot) const
	{
		if (slot > 1)
		{
			return SamplerState{};
		}
		return m_samplerQueues[slot].empty() ? m_samplers[slot] : m_samplerQueues[slot].back();
	}

	StencilState SpriteCommandQueue::getStencilState() const
	{
		return m_stencilQueue.empty() ? m_stencil : m_stencilQueue.back();
	}

	SpriteTransform SpriteCommandQueue::popTransform()
	{
		return PopFront(m_transformQueue, m_transform);
	}

	BlendState SpriteCommandQueue::popBlendState()
	{
		return PopFront(m_blendQueue, m_blend);
	}

	SamplerState SpriteCommandQueue::popSamplerState(const uint32 slot)
	{
		// Keeps the array index in range by reading slot 0; the setters refuse such slots, so no
		// recorded command carries one.
		const uint32 s = slot > 1 ? 0 : slot;
		return PopFront(m_samplerQueues[s], m_samplers[s]);
	}

	StencilState SpriteCommandQueue::popStencilState()
	{
		return PopFront(m_stencilQueue, m_stencil);
	}

	SpriteTexture SpriteCommandQueue::popTexture(const uint32 slot)
	{
		const uint32 s = slot > 1 ? 0 : slot;
		return PopFront(m_textureQueues[s], m_textures[s]);
	}

	size_t SpriteCommandQueue::queuedValues() const
	{
		// Right after clearAll and reset the sum is 5: one transform, one blend state, two
		// samplers and one stencil state.
		return m_transformQueue.size() + m_blendQueue.size() + m_samplerQueues[0].size()
			+ m_samplerQueues[1].size() + m_stencilQueue.size() + m_textureQueues[0].size()
			+ m_textureQueues[1].size();
	}
}
