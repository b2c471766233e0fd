// SpriteGpuBackend: the replay of the 2D batch on the GPU layer: the vertex and index ring
// buffers, the transform constant, the five shader pairs, the 2D pipeline states and the
// textures the batch uploads itself.
#pragma once
#include <map>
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
		class Texture2D;
		class ShaderResourceView;
	}

	class IOrvexShader;

	class SpriteGpuBackend final : public SpriteBackend
	{
	public:
		SpriteGpuBackend();
		~SpriteGpuBackend() override;

		// The ring buffers (655,360 and 262,144 bytes), the 16-byte transform constant and the
		// "Sprite" input layout. False when any of them cannot be made.
		bool init(platform::gpu::Device* device, platform::gpu::Context* context, IOrvexShader* shader);

		// The size the transform maps to clip space, and the viewport.
		void setRenderTargetSize(const Point& size) { m_targetSize = size; }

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

		// Textures uploaded from CPU pixels and still alive.
		size_t uploadedTextureCount() const { return m_uploads.size(); }

	private:
		struct Upload
		{
			std::weak_ptr<SpriteTexturePixels> source;
			uint64 version = 0;
			std::shared_ptr<platform::gpu::ShaderResourceView> view;
		};

		bool write(const std::shared_ptr<platform::gpu::Buffer>& buffer, uint32 byteOffset, const void* data,
			uint32 bytes, bool discard);
		std::shared_ptr<platform::gpu::ShaderResourceView> upload(const std::shared_ptr<SpriteTexturePixels>& pixels);
		void applyDepthStencil();

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		IOrvexShader* m_shader = nullptr;
		std::shared_ptr<platform::gpu::Buffer> m_vertexRing;
		std::shared_ptr<platform::gpu::Buffer> m_indexRing;
		D3D11ConstantBuffer m_transform;
		std::shared_ptr<platform::gpu::InputLayout> m_layout;
		std::shared_ptr<platform::gpu::RasterizerState> m_rasterizer;
		std::map<std::tuple<bool, int32, int32, int32>, std::shared_ptr<platform::gpu::BlendState>> m_blends;
		std::map<std::tuple<uint32, int32, int32>, std::shared_ptr<platform::gpu::SamplerState>> m_samplers;
		std::map<std::tuple<bool, int32, int32>, std::shared_ptr<platform::gpu::DepthStencilState>> m_depthStencils;
		StencilState m_stencil;
		uint8 m_stencilValue = 0;
		std::map<const SpriteTexturePixels*, Upload> m_uploads;
		Point m_targetSize{ 1280, 600 };
	};
}
