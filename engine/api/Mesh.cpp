// Mesh: the public handle over the mesh component.
#include "engine/api/Mesh.hpp"
#include "engine/core/interfaces/IOrvexMesh.hpp"

namespace orx
{
	IOrvexMesh* Mesh::Handle::GetOwner()
	{
		return OrvexEngine::GetMesh();
	}

	Mesh::Mesh()
		: m_handle(MakeHandle<Handle>())
	{
	}

	// Without the component the handle is built around id 0, the Null Mesh's id, so construction
	// still yields a usable object.
	Mesh::Mesh(const MeshObject& object)
		: m_handle(MakeCreatedHandle<Handle>(Handle::GetOwner() ? Handle::GetOwner()->create(object) : 0))
	{
	}

	uint32 Mesh::id() const
	{
		return m_handle->id();
	}

	uint32 Mesh::indexCount() const
	{
		IOrvexMesh* mesh = Handle::GetOwner();
		// Looked up by id at each call; no count is kept in the handle.
		return mesh ? mesh->indexCount(id()) : 0;
	}
}
