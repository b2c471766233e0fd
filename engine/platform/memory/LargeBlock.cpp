// Large blocks: aligned_alloc and madvise.
#include "engine/platform/memory/LargeBlock.hpp"
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace orx::platform::memory
{
	void* AllocateLarge(const std::size_t bytes)
	{
		if (bytes > SIZE_MAX - HugePageSize)
		{
			return nullptr;
		}
		const std::size_t rounded = (bytes + HugePageSize - 1) & ~(HugePageSize - 1);
		void* const block = std::aligned_alloc(HugePageSize, rounded);
		if (block)
		{
			// Advice only: with huge pages off the block still serves, page by page.
			::madvise(block, rounded, MADV_HUGEPAGE);
		}
		return block;
	}

	void FreeLarge(void* const block)
	{
		std::free(block);
	}
}
