// IOrvexTexture: the component interface for textures.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Device;
		class Context;
	}

	class IOrvexTexture
	{
	public:
		virtual ~IOrvexTexture() = default;

		virtual bool init(platform::gpu::Device* device, platform::gpu::Context* context) = 0;
	};

	template <>
	IOrvexTexture* createComponent<IOrvexTexture>();
}
