// CD3D11Texture: textures.
// Placeholder until the component is built: it holds no textures, so nothing is released or bound.
#pragma once
#include "engine/core/interfaces/IOrvexTexture.hpp"

namespace orx
{
	class CD3D11Texture final : public IOrvexTexture
	{
	public:
		bool init(platform::gpu::Device*, platform::gpu::Context*) override { return true; }

		void release(uint32) override {}

		void setPS(uint32, const Texture&) override {}
	};
}
