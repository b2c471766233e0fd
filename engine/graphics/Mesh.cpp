// CD3D11Mesh: meshes.
#include "engine/graphics/Mesh.hpp"

namespace orx
{
	template <>
	IOrvexMesh* createComponent<IOrvexMesh>()
	{
		return new CD3D11Mesh();
	}
}
