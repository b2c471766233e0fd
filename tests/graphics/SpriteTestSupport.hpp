// Test helpers for the 2D batch: a backend that records what the replay asks of the GPU.
#pragma once
#include <vector>
#include "engine/graphics/SpriteBatch.hpp"

namespace orx::test
{
	// Stores the arguments of each call in one list per kind, which tests read directly. The order
	// within a list is kept, but not the order between calls of different kinds.
	struct RecordingBackend final : SpriteBackend
	{
		struct Write
		{
			bool indices;
			uint32 position;
			uint32 count;
			bool discard;
		};
		struct DrawCall
		{
			uint32 count;
			uint32 start;
			int32 base;
		};

		int begins = 0;
		std::vector<Write> writes;
		std::vector<SpriteVertex> vertexData; // what the writes carried, in order
		std::vector<uint16> indexData;
		std::vector<DrawCall> draws;
		std::vector<std::vector<float>> transforms;
		std::vector<int32> pipelines;
		std::vector<BlendState> blends;
		std::vector<std::pair<uint32, SamplerState>> samplers;
		std::vector<StencilState> stencils;
		std::vector<uint8> stencilValues;
		std::vector<std::pair<uint32, uint32>> textures; // slot, id
		// The size reported to the replay. A test may change it, and clear() leaves it as it is.
		int32 width = 1280;
		int32 height = 600;
		// Index and vertex writes are counted together: 1 fails the second write, whichever kind
		// it is.
		int failWriteAt = -1; // index of the write that fails, -1 for none

		void begin() override { ++begins; }
		bool writeIndices(uint32 position, const uint16* indices, uint32 count, bool discard) override
		{
			// The data is stored before the result is known, so a failing write leaves its data
			// here too.
			indexData.insert(indexData.end(), indices, indices + count);
			return write(true, position, count, discard);
		}
		bool writeVertices(uint32 position, const SpriteVertex* vertices, uint32 count, bool discard) override
		{
			vertexData.insert(vertexData.end(), vertices, vertices + count);
			return write(false, position, count, discard);
		}
		void drawIndexed(uint32 count, uint32 start, int32 base) override { draws.push_back({ count, start, base }); }
		void renderTargetSize(int32& w, int32& h) override { w = width; h = height; }
		void setTransformConstant(const float (&c)[4]) override { transforms.push_back({ c[0], c[1], c[2], c[3] }); }
		void setPipeline(int32 p) override { pipelines.push_back(p); }
		void setBlendState(const BlendState& s) override { blends.push_back(s); }
		void setSamplerState(uint32 slot, const SamplerState& s) override { samplers.push_back({ slot, s }); }
		void setStencilState(const StencilState& s) override { stencils.push_back(s); }
		void setStencilValue(uint8 v) override { stencilValues.push_back(v); }
		void setTexture(uint32 slot, const SpriteTexture& t) override { textures.push_back({ slot, t.id }); }

		// Emptying the writes also restarts their numbering at 0, so a failWriteAt set afterwards
		// counts from the next write.
		void clear()
		{
			begins = 0;
			writes.clear();
			vertexData.clear();
			indexData.clear();
			draws.clear();
			transforms.clear();
			pipelines.clear();
			blends.clear();
			samplers.clear();
			stencils.clear();
			stencilValues.clear();
			textures.clear();
			failWriteAt = -1;
		}

	private:
		bool write(bool indices, uint32 position, uint32 count, bool discard)
		{
			// Has to be worked out before the push: until then the list's size is this write's own
			// index. The default -1 matches no size, so nothing fails.
			const bool ok = failWriteAt != static_cast<int>(writes.size());
			writes.push_back({ indices, position, count, discard });
			return ok;
		}
	};

	inline size_t CountCommands(const SpriteCommandQueue& queue, SpriteCommandCode code)
	{
		size_t n = 0;
		for (const SpriteCommand& c : queue.commands())
		{
			n += c.code == code ? 1 : 0;
		}
		return n;
	}

	// The commands after the frame reset's (UploadBatch, Transform, BlendState, two SamplerStates,
	// StencilState, StencilValue).
	inline std::vector<SpriteCommand> DrawCommands(const SpriteCommandQueue& queue)
	{
		const auto& all = queue.commands();
		// The 7 has to match the number of commands the reset queues. The minimum keeps the start
		// within a shorter queue, which then gives an empty list.
		return { all.begin() + std::min<size_t>(7, all.size()), all.end() };
	}
}
