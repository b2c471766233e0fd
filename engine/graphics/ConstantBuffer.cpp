// D3D11ConstantBuffer over the GPU layer's dynamic buffers.
#include "engine/graphics/ConstantBuffer.hpp"
#include <algorithm>
#include <cstring>
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	// Keeps the context as a plain pointer for update, so the context must outlive this object.
	bool D3D11ConstantBuffer::init(gpu::Device* device, gpu::Context* context, const uint32 byteSize,
		const bool pixelStage, const uint32 slot)
	{
		if (!device || !context)
		{
			return false;
		}
		gpu::BufferDesc desc;
		desc.byteWidth = byteSize;
		desc.usage = gpu::Usage::Dynamic;
		desc.bindFlags = gpu::Bind::ConstantBuffer;
		desc.cpuAccess = gpu::CpuAccess::Write;
		std::shared_ptr<gpu::Buffer> buffer;
		if (device->createBuffer(desc, nullptr, buffer) < 0)
		{
			return false;
		}
		// Members change only once creation has succeeded, so a failed init leaves an earlier
		// buffer and its size in place.
		m_context = context;
		m_buffer = std::move(buffer);
		m_size = byteSize;
		m_pixelStage = pixelStage;
		m_slot = slot;
		return true;
	}

	bool D3D11ConstantBuffer::update(const void* data, const uint32 byteCount)
	{
		// Also covers the context, which is set together with the buffer.
		if (!m_buffer)
		{
			return false;
		}
		gpu::MappedSubresource mapped;
		// A discarding map drops the old contents, so callers pass the full data each time, not
		// just the changed part.
		if (m_context->Map(m_buffer, gpu::MapType::WriteDiscard, mapped) < 0)
		{
			return false;
		}
		if (mapped.data)
		{
			// Never past the buffer, whatever the caller passes.
			std::memcpy(mapped.data, data, std::min(byteCount, m_size));
			m_context->Unmap(m_buffer);
		}
		return true;
	}
}
