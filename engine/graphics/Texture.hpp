// CD3D11Texture: every texture of the engine in the "Texture" table, immutable ones with mip
// chains and updatable ones with a CPU-writable staging copy; id 0 is the yellow Null texture.
#pragma once
#include <memory>
#include "engine/core/HandleManager.hpp"
#include "engine/core/interfaces/IOrvexTexture.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	// 1 for a width below 2; else 1 plus the halvings until either side reaches 1.
	uint32 mipLevelCount(uint32 width, uint32 height);

	class D3D11Texture
	{
	public:
		bool createFromImage(platform::gpu::Device* device, const Image& image, bool mipmap);
		bool createDynamicFromImage(platform::gpu::Device* device, const Image& image);
		bool createDynamic(platform::gpu::Device* device, uint32 width, uint32 height, uint32 format);

		std::shared_ptr<platform::gpu::Texture2D> m_texture;
		std::shared_ptr<platform::gpu::Texture2D> m_staging;
		std::shared_ptr<platform::gpu::ShaderResourceView> m_view;
		int32 m_width = 0;
		int32 m_height = 0;
		uint32 m_format = 0;
		platform::gpu::Usage m_usage = platform::gpu::Usage::Immutable;
		bool m_mipmap = false;
		bool m_opaque = false; // immutable, and every texel's alpha is 255
		bool m_hasStaging = false;
		bool m_created = false;

	private:
		bool createUpdatable(platform::gpu::Device* device, uint32 width, uint32 height, uint32 format,
			const platform::gpu::SubresourceData* data);
	};

	class CD3D11Texture final : public IOrvexTexture
	{
	public:
		CD3D11Texture() : m_textures(u"Texture") {}

		bool init(platform::gpu::Device* device, platform::gpu::Context* context) override;
		uint32 createFromImage(const Image& image, bool mipmap) override;
		uint32 createDynamicFromImage(const Image& image) override;
		uint32 createDynamic(uint32 width, uint32 height, uint32 format) override;
		void release(uint32 id) override;
		Point getSize(uint32 id) override;
		bool hasMipmap(uint32 id) override;
		uint32 getFormat(uint32 id) override;
		bool fill(uint32 id, const Image& image, bool wait) override;
		bool fill(uint32 id, const Color& color, bool wait) override;
		bool fillRegion(uint32 id, const Image& image, bool wait, const Rect& rect) override;
		bool fillRegion(uint32 id, const Color& color, bool wait, const Rect& rect) override;
		bool MapFont(const Texture& texture, const Rect& region, const uint8* glyph, uint32 padding) override;
		void setPS(uint32 slot, const Texture& texture) override;
		void setVS(uint32 slot, const Texture& texture) override;
		void setPS(uint32 slot, uint32 id) override;

		// The GPU texture of an id (nullptr when the table has none), for the engine's own checks.
		std::shared_ptr<platform::gpu::Texture2D> gpuTexture(uint32 id) const;

		// Whether every texel of an immutable texture has alpha 255, so that any filtered sample
		// of it has alpha 1; false for updatable textures and ids the table lacks.
		bool isOpaque(uint32 id) const;

	private:
		uint32 add(const std::shared_ptr<D3D11Texture>& texture);
		// The updatable texture of an id whose checks pass, or nullptr after the message.
		std::shared_ptr<D3D11Texture> updatable(uint32 id, const char16_t* form);
		// As updatable, for an image that must cover the whole texture.
		std::shared_ptr<D3D11Texture> updatableFor(uint32 id, const Image& image);
		bool write(D3D11Texture& texture, bool wait, const Rect& rect, const Image* image, const Color& color);

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		HandleManager<D3D11Texture> m_textures;
	};
}
