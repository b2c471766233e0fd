// CD3D11Texture: textures.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexTexture.hpp"

namespace orx
{
	class CD3D11Texture final : public IOrvexTexture
	{
	public:
		bool init(platform::gpu::Device*, platform::gpu::Context*) override { return true; }
	};
}
