// CD3D11Mesh: GPU meshes kept by id; id 0 is the Null Mesh (a 3 x 3 x 3 box).
#pragma once
#include <memory>
#include "engine/api/Mesh.hpp"
#include "engine/core/HandleManager.hpp"
#include "engine/core/interfaces/IOrvexMesh.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Buffer;
	}

	// One immutable vertex buffer of MeshVertex and one immutable buffer of 32-bit indices.
	class D3D11Mesh
	{
	public:
		D3D11Mesh(const MeshObject& object, platform::gpu::Device* device);

		// Vertex buffer at slot 0 (stride 32), index buffer as R32_UINT; neither topology nor layout.
		void bind(platform::gpu::Context* context) const;

		bool isInitialized() const { return m_initialized; }
		uint32 vertexCount() const { return m_vertexCount; }
		uint32 indexCount() const { return m_indexCount; }

	private:
		std::shared_ptr<platform::gpu::Buffer> m_vertexBuffer;
		std::shared_ptr<platform::gpu::Buffer> m_indexBuffer;
		uint32 m_vertexCount = 0;
		uint32 m_indexCount = 0;
		bool m_initialized = false;
	};

	// The mesh of the object, or an empty pointer when a buffer could not be made.
	std::shared_ptr<D3D11Mesh> createD3D11Mesh(const MeshObject& object, platform::gpu::Device* device);

	class CD3D11Mesh final : public IOrvexMesh
	{
	public:
		CD3D11Mesh();

		~CD3D11Mesh() override;

		bool init(platform::gpu::Device* device, platform::gpu::Context* context) override;

		uint32 create(const MeshObject& object) override;

		void release(uint32 id) override;

		void bind(const Mesh& mesh) override;

		uint32 vertexCount(uint32 id) override;

		uint32 indexCount(uint32 id) override;

		// Whether the id is in the table (for the engine's own checks).
		bool has(uint32 id) const { return m_meshes.contains(id); }

	private:
		// The mesh of the id; the Null Mesh for an id not in the table.
		std::shared_ptr<D3D11Mesh> find(uint32 id) const;

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		HandleManager<D3D11Mesh> m_meshes;
	};
}
