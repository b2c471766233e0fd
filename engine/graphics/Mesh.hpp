// CD3D11Mesh: meshes.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexMesh.hpp"

namespace orx
{
	class CD3D11Mesh final : public IOrvexMesh
	{
	public:
		bool init() override { return true; }
	};
}
