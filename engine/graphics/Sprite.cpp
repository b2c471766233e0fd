// CD3D11Sprite: the 2D batch and shapes.
#include "engine/graphics/Sprite.hpp"

namespace orx
{
	template <>
	IOrvexSprite* createComponent<IOrvexSprite>()
	{
		return new CD3D11Sprite();
	}
}
