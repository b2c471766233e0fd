// IOrvexMesh: the component interface for meshes.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx::platform::gpu
{
	class Device;
	class Context;
}

namespace orx
{
	struct MeshObject;
	class Mesh;

	class IOrvexMesh
	{
	public:
		// Releases every mesh of the table.
		virtual ~IOrvexMesh() = default;

		// Keeps the device and context and makes the Null Mesh (a 3 x 3 x 3 box) under id 0.
		virtual bool init(platform::gpu::Device* device, platform::gpu::Context* context) = 0;

		// A new GPU mesh under the next id; 0 on failure.
		virtual uint32 create(const MeshObject& object) = 0;

		// Id 0 stays; any other id is erased.
		virtual void release(uint32 id) = 0;

		// Binds the mesh's vertex and index buffers.
		virtual void bind(const Mesh& mesh) = 0;

		virtual uint32 vertexCount(uint32 id) = 0;

		virtual uint32 indexCount(uint32 id) = 0;
	};

	template <>
	IOrvexMesh* createComponent<IOrvexMesh>();
}
