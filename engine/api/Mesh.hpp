// Mesh: the vertex record, the CPU-side mesh description and the shared handle of a GPU mesh.
#pragma once
#include <memory>
#include <vector>
#include "engine/base/Types.hpp"
#include "engine/core/OrvexHandle.hpp"

namespace orx
{
	class IOrvexMesh;

	// 32 bytes, no padding: position, normal, texcoord.
	struct MeshVertex
	{
		float position[3];
		float normal[3];
		float texcoord[2];
	};

	static_assert(sizeof(MeshVertex) == 32);

	// An indexed triangle list: three indices per triangle into vertices.
	struct MeshObject
	{
		std::vector<MeshVertex> vertices;
		std::vector<uint32> indices;
	};

	class Mesh
	{
	public:
		struct Handle
		{
			static IOrvexMesh* GetOwner();
		};

		// The Null Mesh (id 0).
		Mesh();

		explicit Mesh(const MeshObject& object);

		virtual ~Mesh() = default;

		Mesh(const Mesh&) = default;
		Mesh& operator=(const Mesh&) = default;

		uint32 id() const;

		// The number of indices the scene draws; 0 without the component.
		uint32 indexCount() const;

	private:
		SharedHandle<Handle> m_handle;
	};
}
