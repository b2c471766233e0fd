// CD3D11Mesh: meshes.
// Placeholder until the GPU layer is in: it holds no meshes, create gives the Null Mesh's id 0.
#pragma once
#include "engine/core/interfaces/IOrvexMesh.hpp"

namespace orx
{
	class CD3D11Mesh final : public IOrvexMesh
	{
	public:
		bool init(platform::gpu::Device*, platform::gpu::Context*) override { return true; }
		uint32 create(const MeshObject&) override { return 0; }
		void release(uint32) override {}
		void bind(const Mesh&) override {}
		uint32 vertexCount(uint32) override { return 0; }
		uint32 indexCount(uint32) override { return 0; }
	};
}
