// Large blocks: aligned to huge pages, writable to their last byte, refused past the address range;
// containers keep their contents as they grow across the large-block size.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "engine/base/LargeAllocator.hpp"

using namespace orx;
using platform::memory::HugePageSize;

TEST(LargeBlock, AlignedAndWritableToTheLastByte)
{
	const std::size_t sizes[] = { 1, HugePageSize - 1, HugePageSize, HugePageSize + 1, 3 * HugePageSize + 12345 };
	for (const std::size_t size : sizes)
	{
		SCOPED_TRACE(size);
		auto* const block = static_cast<unsigned char*>(platform::memory::AllocateLarge(size));
		ASSERT_NE(block, nullptr);
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % HugePageSize, 0u);
		std::memset(block, 0xA5, size);
		EXPECT_EQ(block[size - 1], 0xA5);
		platform::memory::FreeLarge(block);
	}
}

TEST(LargeBlock, SizesPastTheAddressRangeAreRefused)
{
	// Rounded up to a huge page these would wrap to a tiny block.
	for (const std::size_t size : { SIZE_MAX, SIZE_MAX - HugePageSize + 2 })
	{
		EXPECT_EQ(platform::memory::AllocateLarge(size), nullptr) << size;
	}
	platform::memory::FreeLarge(nullptr);
}

TEST(LargeAllocator, VectorKeepsItsContentsGrowingAcrossTheLargeBlockSize)
{
	std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> values;
	const std::size_t count = 3 * HugePageSize / sizeof(std::uint32_t);
	for (std::size_t i = 0; i < count; ++i)
	{
		values.push_back(static_cast<std::uint32_t>(i * 2654435761u));
	}
	for (std::size_t i = 0; i < count; i += 4099)
	{
		ASSERT_EQ(values[i], static_cast<std::uint32_t>(i * 2654435761u)) << i;
	}
	values.resize(10);
	values.shrink_to_fit();
	EXPECT_EQ(values[9], static_cast<std::uint32_t>(9 * 2654435761u));
}

TEST(LargeAllocator, ACountPastTheAddressRangeThrows)
{
	LargeAllocator<std::uint64_t> allocator;
	EXPECT_THROW((void)allocator.allocate(SIZE_MAX / 4), std::bad_array_new_length);
}
