// SpriteCommandQueue: the 2D batch's recorder of states and draws, with one value queue per
// state kind, so that a replay applies each state where the program set it among the draws.
#pragma once
#include <deque>
#include <vector>
#include "engine/base/Optional.hpp"
#include "engine/graphics/RenderStates.hpp"
#include "engine/graphics/SpriteTypes.hpp"

namespace orx
{
	class SpriteCommandQueue
	{
	public:
		SpriteCommandQueue() = default;

		// The setters follow one rule: a value equal to the current one is skipped while its queue
		// still holds a value; otherwise it becomes current, is queued and its command appended.
		void setTransform(const SpriteTransform& transform);
		void setBlendState(const BlendState& state);
		bool setSamplerState(uint32 slot, const SamplerState& state);
		void setStencilState(const StencilState& state);
		void setStencilValue(uint8 value);
		bool setTexture(uint32 slot, const SpriteTexture& texture);
		void setPipeline(int32 id);

		// One draw of n indices with a draw type; runs of one type with no state between them merge.
		void recordDraw(uint32 indexCount, int32 drawType);

		void appendUploadBatch();

		void saveRenderStates();
		void restoreRenderStates();

		// Empties the list and every value queue (the replay has consumed them or they are dropped).
		void clearAll();

		// Starts a frame: one UploadBatch, then the current states queued anew.
		void reset();

		// Most recently queued values (the back of each queue; the current value when none).
		SpriteTransform getTransform() const;
		BlendState getBlendState() const;
		SamplerState getSamplerState(uint32 slot) const;
		StencilState getStencilState() const;
		uint8 getStencilValue() const { return m_stencilValue; }
		bool stencilActive() const { return m_stencilActive; }

		const std::vector<SpriteCommand>& commands() const { return m_commands; }

		// Replay side: the next value of each kind, first in first out.
		SpriteTransform popTransform();
		BlendState popBlendState();
		SamplerState popSamplerState(uint32 slot);
		StencilState popStencilState();
		SpriteTexture popTexture(uint32 slot);

		// Values still queued, over all kinds.
		size_t queuedValues() const;

	private:
		struct SavedStates
		{
			BlendState blend;
			SamplerState samplers[2];
			StencilState stencil;
		};

		void append(SpriteCommandCode code, uint32 value);

		SpriteTransform m_transform;
		int32 m_pipeline = SpritePipeline::None;
		BlendState m_blend;
		SamplerState m_samplers[2];
		StencilState m_stencil;
		SpriteTexture m_textures[2];
		int32 m_lastDrawType = 0;
		bool m_stencilValueQueued = false;
		bool m_merge = false;
		bool m_stencilActive = false;
		Optional<SavedStates> m_saved;
		std::vector<SpriteCommand> m_commands;
		std::deque<SpriteTransform> m_transformQueue;
		std::deque<BlendState> m_blendQueue;
		std::deque<SamplerState> m_samplerQueues[2];
		std::deque<StencilState> m_stencilQueue;
		std::deque<SpriteTexture> m_textureQueues[2];
		uint8 m_stencilValue = 0;
	};
}
