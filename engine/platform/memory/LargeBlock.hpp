// Blocks of memory the kernel may back with huge pages (madvise MADV_HUGEPAGE): a buffer of tens
// of megabytes written once, like a decoded sound, then takes a few page faults, not thousands.
#pragma once
#include <cstddef>

namespace orx::platform::memory
{
	// Blocks from this size up are worth the advice; they are aligned to it and rounded up to it.
	inline constexpr std::size_t HugePageSize = std::size_t(2) << 20;

	// nullptr when there is no memory for it.
	void* AllocateLarge(std::size_t bytes);

	// A block from AllocateLarge, or nullptr.
	void FreeLarge(void* block);
}
