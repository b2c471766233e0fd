// Milliseconds and sleeps: CLOCK_MONOTONIC and nanosleep.
#pragma once
#include <cstdint>

namespace orx::platform::time
{
	// Milliseconds since an arbitrary start, wrapping like a 32-bit tick count.
	std::uint32_t Milliseconds();

	// Microseconds of a monotonic high-resolution counter.
	std::uint64_t Microseconds();

	void SleepMilliseconds(std::uint32_t milliseconds);

	// Gives up the rest of the time slice.
	void YieldThread();
}
