// Reading a GPU texture back to the CPU for checks.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "engine/platform/gpu/Gpu.hpp"

namespace orx::test
{
	// The bytes of a texture, row 0 first, through a staging copy.
	inline std::vector<uint8_t> ReadTexture(platform::gpu::Device& device, platform::gpu::Context& context,
		const std::shared_ptr<platform::gpu::Texture2D>& texture)
	{
		namespace gpu = platform::gpu;
		gpu::Texture2DDesc desc;
		desc.width = texture->desc().width;
		desc.height = texture->desc().height;
		desc.format = texture->desc().format;
		// The copy below needs a texture of the same size and format, so those three fields come
		// from the source; staging usage with read access lets the CPU map it.
		desc.usage = gpu::Usage::Staging;
		desc.cpuAccess = gpu::CpuAccess::Read;
		std::shared_ptr<gpu::Texture2D> staging;
		EXPECT_EQ(device.createTexture2D(desc, nullptr, staging), gpu::Result::Ok);
		context.CopyResource(staging, texture);
		gpu::MappedSubresource mapped;
		EXPECT_EQ(context.Map(staging, gpu::MapType::Read, false, mapped), gpu::Result::Ok);
		const uint32_t rowBytes = desc.width * gpu::FormatSize(desc.format);
		std::vector<uint8_t> bytes(static_cast<size_t>(rowBytes) * desc.height);
		// The mapped rows lie rowPitch bytes apart, which may be more than the pixels need, so
		// each row is copied alone. At width 5 and 4 bytes a pixel, row 2 lands at byte 40 of the
		// result but is read from 2 * rowPitch.
		for (uint32_t y = 0; y < desc.height; ++y)
		{
			std::memcpy(bytes.data() + y * rowBytes, static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch, rowBytes);
		}
		context.Unmap(staging);
		return bytes;
	}
}
