// IOrvexTexture: the component interface for textures, held by id in the "Texture" table.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Rect.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Device;
		class Context;
	}

	class Image;
	class Texture;

	class IOrvexTexture
	{
	public:
		virtual ~IOrvexTexture() = default;

		virtual bool init(platform::gpu::Device* device, platform::gpu::Context* context) = 0;

		// Ids are 0 (the Null texture) when creation fails.
		virtual uint32 createFromImage(const Image& image, bool mipmap) = 0;

		virtual uint32 createDynamicFromImage(const Image& image) = 0;

		// format: a DXGI number.
		virtual uint32 createDynamic(uint32 width, uint32 height, uint32 format) = 0;

		virtual void release(uint32 id) = 0;

		virtual Point getSize(uint32 id) = 0;

		virtual bool hasMipmap(uint32 id) = 0;

		virtual uint32 getFormat(uint32 id) = 0;

		virtual bool fill(uint32 id, const Image& image, bool wait) = 0;

		virtual bool fill(uint32 id, const Color& color, bool wait) = 0;

		virtual bool fillRegion(uint32 id, const Image& image, bool wait, const Rect& rect) = 0;

		virtual bool fillRegion(uint32 id, const Color& color, bool wait, const Rect& rect) = 0;

		// Glyph bytes are 4-bit grey levels 0..16, rows of region.w bytes plus padding.
		virtual bool MapFont(const Texture& texture, const Rect& region, const uint8* glyph, uint32 padding) = 0;

		virtual void setPS(uint32 slot, const Texture& texture) = 0;

		virtual void setVS(uint32 slot, const Texture& texture) = 0;

		// The same bind by id, for draws recorded with a texture's id (the 2D batch).
		virtual void setPS(uint32 slot, uint32 id) = 0;
	};

	template <>
	IOrvexTexture* createComponent<IOrvexTexture>();
}
