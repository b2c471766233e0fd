// An allocator for containers that may grow to megabytes: their large blocks come from the
// platform's large-block allocation, the small ones from operator new.
#pragma once
#include <cstddef>
#include <limits>
#include <new>
#include "engine/platform/memory/LargeBlock.hpp"

namespace orx
{
	template <class T>
	struct LargeAllocator
	{
		using value_type = T;

		LargeAllocator() noexcept = default;

		template <class U>
		LargeAllocator(const LargeAllocator<U>&) noexcept
		{
		}

		T* allocate(const std::size_t count)
		{
			if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
			{
				throw std::bad_array_new_length();
			}
			const std::size_t bytes = count * sizeof(T);
			if (bytes < platform::memory::HugePageSize)
			{
				return static_cast<T*>(::operator new(bytes));
			}
			void* const block = platform::memory::AllocateLarge(bytes);
			if (!block)
			{
				throw std::bad_alloc();
			}
			return static_cast<T*>(block);
		}

		void deallocate(T* const block, const std::size_t count) noexcept
		{
			if (count * sizeof(T) < platform::memory::HugePageSize)
			{
				::operator delete(block);
			}
			else
			{
				platform::memory::FreeLarge(block);
			}
		}

		template <class U>
		bool operator==(const LargeAllocator<U>&) const noexcept
		{
			return true;
		}
	};
}
