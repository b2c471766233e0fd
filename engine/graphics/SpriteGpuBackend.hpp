// SpriteGpuBackend: the replay of the 2D batch on the GPU: the vertex and index ring buffers,
// the transform constant and the five shader pairs; states, the input layout and the target
// size through the graphics component; textures bound through the texture component.
#pragma once
#include <memory>
#include "engine/base/Point.hpp"
#include "engine/graphics/ConstantBuffer.hpp"
#include "engine/graphics/SpriteBatch.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Device;
		class Context;
		class Buffer;
		class InputLayout;
		class BlendState;
		class DepthStencilState;
		class SamplerState;
		class RasterizerState;
	}

	class IOrvexGraphics;
	class IOrvexShader;

	class SpriteGpuBackend final : public SpriteBackend
	{
	public:
		SpriteGpuBackend();
		~SpriteGpuBackend() override;

		// The ring buffers (655,360 and 262,144 bytes) and the 16-byte transform constant. False
		// when any of them cannot be made.
		bool init(platform::gpu::Device* device, platform::gpu::Context* context, IOrvexGraphics* graphics,
			IOrvexShader* shader);

		void begin() override;
		bool writeIndices(uint32 position, const uint16* indices, uint32 count, bool discard) override;
		bool writeVertices(uint32 position, const SpriteVertex* vertices, uint32 count, bool discard) override;
		void drawIndexed(uint32 indexCount, uint32 startIndex, int32 baseVertex) override;
		void renderTargetSize(int32& width, int32& height) override;
		void setTransformConstant(const float (&c)[4]) override;
		void setPipeline(int32 pipeline) override;
		void setBlendState(const BlendState& state) override;
		void setSamplerState(uint32 slot, const SamplerState& state) override;
		void setStencilState(const StencilState& state) override;
		void setStencilValue(uint8 value) override;
		void setTexture(uint32 slot, const SpriteTexture& texture) override;

	private:
		bool write(const std::shared_ptr<platform::gpu::Buffer>& buffer, uint32 byteOffset, const void* data,
			uint32 bytes, bool discard);

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		IOrvexGraphics* m_graphics = nullptr;
		IOrvexShader* m_shader = nullptr;
		std::shared_ptr<platform::gpu::Buffer> m_vertexRing;
		std::shared_ptr<platform::gpu::Buffer> m_indexRing;
		D3D11ConstantBuffer m_transform;
	};
}
