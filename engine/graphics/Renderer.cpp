// CD3D11Renderer: renderer states.
#include "engine/graphics/Renderer.hpp"

namespace orx
{
	template <>
	IOrvexRenderer* createComponent<IOrvexRenderer>()
	{
		return new CD3D11Renderer();
	}
}
