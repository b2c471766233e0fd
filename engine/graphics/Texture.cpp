// CD3D11Texture: textures.
#include "engine/graphics/Texture.hpp"

namespace orx
{
	template <>
	IOrvexTexture* createComponent<IOrvexTexture>()
	{
		return new CD3D11Texture();
	}
}
