// IOrvexTexture: the component interface for textures.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Device;
		class Context;
	}

	class Texture;

	class IOrvexTexture
	{
	public:
		virtual ~IOrvexTexture() = default;

		virtual bool init(platform::gpu::Device* device, platform::gpu::Context* context) = 0;

		// Id 0 stays; any other id is erased.
		virtual void release(uint32 id) = 0;

		// Binds the texture's view to the pixel-shader slot.
		virtual void setPS(uint32 slot, const Texture& texture) = 0;
	};

	template <>
	IOrvexTexture* createComponent<IOrvexTexture>();
}
