// CD3D11Mesh: meshes over the GPU layer's immutable buffers.
#include "engine/graphics/Mesh.hpp"
#include "engine/api/Log.hpp"
#include "engine/graphics/MeshGenerators.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	// Uploads vertex and index data to the GPU and hands out ids through which callers bind and
	// measure it. create() keeps a mesh only if both of its buffers were made; bind() and the two
	// counts look an id up through find(), which falls back to id 0. init() must come first, as it
	// stores the device and context and fills that fallback.
	template <>
	IOrvexMesh* createComponent<IOrvexMesh>()
	{
		return new CD3D11Mesh();
	}

	D3D11Mesh::D3D11Mesh(const MeshObject& object, gpu::Device* device)
	{
		// Leaves m_initialized false, which createD3D11Mesh() turns into an empty pointer.
		if (!device || object.vertices.empty() || object.indices.empty())
		{
			return;
		}
		gpu::BufferDesc vertexDesc;
		// The width is in bytes: the 24 vertices of a box at 32 bytes each give 768.
		vertexDesc.byteWidth = static_cast<uint32>(sizeof(MeshVertex) * object.vertices.size());
		vertexDesc.usage = gpu::Usage::Immutable;
		vertexDesc.bindFlags = gpu::Bind::VertexBuffer;
		if (device->createBuffer(vertexDesc, object.vertices.data(), m_vertexBuffer) < 0)
		{
			m_vertexBuffer.reset();
			return;
		}
		gpu::BufferDesc indexDesc;
		indexDesc.byteWidth = static_cast<uint32>(sizeof(uint32) * object.indices.size());
		indexDesc.usage = gpu::Usage::Immutable;
		indexDesc.bindFlags = gpu::Bind::IndexBuffer;
		if (device->createBuffer(indexDesc, object.indices.data(), m_indexBuffer) < 0)
		{
			// Drops the finished vertex buffer too, so a failed mesh never holds half its data.
			m_vertexBuffer.reset();
			m_indexBuffer.reset();
			return;
		}
		m_vertexCount = static_cast<uint32>(object.vertices.size());
		m_indexCount = static_cast<uint32>(object.indices.size());
		m_initialized = true;
	}

	void D3D11Mesh::bind(gpu::Context* context) const
	{
		context->IASetVertexBuffer(m_vertexBuffer, sizeof(MeshVertex), 0);
		context->IASetIndexBuffer(m_indexBuffer, gpu::Format::R32_Uint, 0);
	}

	std::shared_ptr<D3D11Mesh> createD3D11Mesh(const MeshObject& object, gpu::Device* device)
	{
		auto mesh = std::make_shared<D3D11Mesh>(object, device);
		if (!mesh->isInitialized())
		{
			return nullptr;
		}
		return mesh;
	}

	CD3D11Mesh::CD3D11Mesh()
		: m_meshes(u"Mesh")
	{
	}

	CD3D11Mesh::~CD3D11Mesh()
	{
		m_meshes.clear();
	}

	bool CD3D11Mesh::init(gpu::Device* device, gpu::Context* context)
	{
		m_device = device;
		m_context = context;
		std::shared_ptr<D3D11Mesh> nullMesh = createD3D11Mesh(createBoxMesh(Vec3(3, 3, 3), false), device);
		if (!nullMesh)
		{
			Log(1, u"CD3D11Mesh: Null Mesh の作成に失敗しました。");
			return false;
		}
		m_meshes.setNull(std::move(nullMesh));
		return true;
	}

	uint32 CD3D11Mesh::create(const MeshObject& object)
	{
		if (object.vertices.empty() || object.indices.empty())
		{
			// The 0 returned here is also the id of the Null Mesh, so drawing with the result of a
			// failed create() shows the box.
			Log(1, u"CD3D11Mesh: 空の MeshObject から Mesh を作成することはできません。");
			return 0;
		}
		std::shared_ptr<D3D11Mesh> mesh = createD3D11Mesh(object, m_device);
		if (!mesh)
		{
			Log(1, u"CD3D11Mesh: Mesh の作成に失敗しました。");
			return 0;
		}
		return m_meshes.add(std::move(mesh));
	}

	void CD3D11Mesh::release(const uint32 id)
	{
		// Later lookups of this id get the Null Mesh.
		m_meshes.erase(id);
	}

	std::shared_ptr<D3D11Mesh> CD3D11Mesh::find(const uint32 id) const
	{
		std::shared_ptr<D3D11Mesh> mesh = m_meshes.get(id);
		return mesh ? mesh : m_meshes.get(0);
	}

	void CD3D11Mesh::bind(const Mesh& mesh)
	{
		// An unknown id draws the Null Mesh; before init there is nothing to bind.
		if (const std::shared_ptr<D3D11Mesh> found = find(mesh.id()); found && m_context)
		{
			found->bind(m_context);
		}
	}

	uint32 CD3D11Mesh::vertexCount(const uint32 id)
	{
		const std::shared_ptr<D3D11Mesh> found = find(id);
		// Goes through find() like bind(), so the count belongs to the mesh that is really bound:
		// an unknown id gives the 24 vertices of the Null Mesh.
		return found ? found->vertexCount() : 0;
	}

	uint32 CD3D11Mesh::indexCount(const uint32 id)
	{
		const std::shared_ptr<D3D11Mesh> found = find(id);
		return found ? found->indexCount() : 0;
	}
}
