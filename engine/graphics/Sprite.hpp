// CD3D11Sprite: the 2D batch and shapes.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexSprite.hpp"

namespace orx
{
	class CD3D11Sprite final : public IOrvexSprite
	{
	public:
		bool init() override { return true; }
	};
}
