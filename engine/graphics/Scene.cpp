// CD3D11Scene: the 3D scene.
#include "engine/graphics/Scene.hpp"

namespace orx
{
	template <>
	IOrvexScene* createComponent<IOrvexScene>()
	{
		return new CD3D11Scene();
	}
}
