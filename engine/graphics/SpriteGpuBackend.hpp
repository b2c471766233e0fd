// SpriteGpuBackend: the replay of the 2D batch on the GPU: the vertex and index ring buffers,
// the transform constant and the five shader pairs; states, the input layout and the target
// size through the graphics component; textures bound through the texture component. Draws
// that differ only in their shader pair and texture are held back until another state changes
// and then regrouped, so that each kind of draw goes to the GPU in as few calls as the picture
// allows. The draws go to the driver in parts of a few thousand indices, so that a software
// rasterizer works on one part while the next is submitted.
#pragma once
#include <memory>
#include <vector>
#include "engine/base/Point.hpp"
#include "engine/graphics/ConstantBuffer.hpp"
#include "engine/graphics/SpriteBatch.hpp"
#include "engine/graphics/SpriteDrawOrder.hpp"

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
		void end() override;

	private:
		// What a held-back draw needs bound: a shader pair, and a texture when the pair samples one.
		struct Kind
		{
			int32 pipeline = 0;
			SpriteTexture texture; // its share keeps it alive until it is bound
		};

		struct HeldDraw
		{
			uint32 kind;
			uint32 count;
		};

		bool write(const std::shared_ptr<platform::gpu::Buffer>& buffer, uint32 byteOffset, const void* data,
			uint32 bytes, bool discard);

		// Sends the held-back draws, regrouped when they are of several kinds.
		void drawHeld();

		// One indexed draw from the held-back run's base vertex; a flush once enough indices
		// were drawn since the last.
		void draw(uint32 count, uint32 start);

		// Binds the kind's shader pair, and its texture when asked.
		void apply(const Kind& kind, bool withTexture);

		// The bounds of a held-back draw's vertices, from the batch written last (which holds them).
		SpriteDrawBounds bounds(uint32 startIndex, uint32 count) const;

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		IOrvexGraphics* m_graphics = nullptr;
		IOrvexShader* m_shader = nullptr;
		std::shared_ptr<platform::gpu::Buffer> m_vertexRing;
		std::shared_ptr<platform::gpu::Buffer> m_indexRing;
		D3D11ConstantBuffer m_transform;

		// The batch written last (the batch's own storage, valid until the next write or end).
		const uint16* m_batchIndices = nullptr;
		uint32 m_batchIndexPosition = 0;
		uint32 m_batchIndexCount = 0;
		const SpriteVertex* m_batchVertices = nullptr;
		uint32 m_batchVertexPosition = 0;
		uint32 m_batchVertexCount = 0;

		// The shader pair and textures the replay asked for, and what is bound.
		int32 m_pipeline = 0;
		SpriteTexture m_texture0;
		int32 m_boundPipeline = -1;
		uint32 m_boundTexture = 0;
		bool m_textureBound = false;
		bool m_pipelineAsked = false;
		bool m_textureAsked = false;
		uint32 m_unflushed = 0; // indices drawn since the last flush

		// Draws held back: consecutive ranges of one batch, from m_heldStart.
		std::vector<Kind> m_kinds;
		std::vector<HeldDraw> m_held;
		uint32 m_heldStart = 0;
		uint32 m_heldEnd = 0;
		int32 m_heldBase = 0;
		bool m_heldMixed = false;
		SpriteDrawOrder m_order;
		std::vector<uint16> m_reordered;
	};
}
