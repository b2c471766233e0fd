// D3D11ConstantBuffer: a dynamic constant buffer of fixed size for one shader stage and slot,
// rewritten whole by a discarding map.
#pragma once
#include <memory>
#include "engine/base/Types.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Device;
		class Context;
		class Buffer;
	}

	class D3D11ConstantBuffer
	{
	public:
		bool init(platform::gpu::Device* device, platform::gpu::Context* context, uint32 byteSize, bool pixelStage,
			uint32 slot);

		// Copies byteCount bytes (the buffer's size) into the buffer; false when the map fails.
		bool update(const void* data, uint32 byteCount);

		const std::shared_ptr<platform::gpu::Buffer>& buffer() const { return m_buffer; }
		uint32 size() const { return m_size; }
		bool isPixelStage() const { return m_pixelStage; }
		uint32 slot() const { return m_slot; }

	private:
		platform::gpu::Context* m_context = nullptr;
		std::shared_ptr<platform::gpu::Buffer> m_buffer;
		uint32 m_size = 0;
		bool m_pixelStage = false;
		uint32 m_slot = 0;
	};
}
