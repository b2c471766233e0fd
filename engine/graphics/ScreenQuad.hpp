// ScreenQuad: the full-screen quad of the screen-space passes (four vertices of float2 position
// and float2 texcoord, six 16-bit indices).
#pragma once
#include <memory>
#include "engine/base/Types.hpp"
#include "engine/graphics/RenderStates.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Device;
		class Context;
		class Buffer;
		class DepthStencilState;
	}

	class ScreenQuad
	{
	public:
		bool init(platform::gpu::Device* device, platform::gpu::Context* context);

		// Depth off (or the depth state a pass asks for), rasterizer 1, blending off (or adding its
		// colour to the target's), clamped sampler at slot 0 (linear or point), the "ScreenQuad" layout,
		// then six indices. It sets no shaders.
		void draw(bool linear, const DepthState& depth = DepthState{ false, 0 }, bool add = false) const;
		// As draw with depth written, at every pixel whatever the buffer held (the comparison
		// always passes), for a pass that gives each pixel a depth of its own. The caches take
		// the state for { true, 1 } as bound: the next pass sets a depth state of its own.
		void drawWritingEveryDepth(bool linear) const;

		void release();

	private:
		void drawWith(bool linear, const DepthState& depth, bool add,
			const std::shared_ptr<platform::gpu::DepthStencilState>& everyDepth) const;

		platform::gpu::Context* m_context = nullptr;
		std::shared_ptr<platform::gpu::DepthStencilState> m_everyDepth;
		std::shared_ptr<platform::gpu::Buffer> m_vertexBuffer;
		std::shared_ptr<platform::gpu::Buffer> m_indexBuffer;
	};
}
