// CD3D11Graphics: the GPU device and the frame.
#include "engine/graphics/Graphics.hpp"

namespace orx
{
	template <>
	IOrvexGraphics* createComponent<IOrvexGraphics>()
	{
		return new CD3D11Graphics();
	}
}
