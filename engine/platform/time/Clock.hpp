// Milliseconds, sleeps, the high-resolution counter and the local calendar time: CLOCK_MONOTONIC,
// CLOCK_REALTIME, nanosleep and localtime_r.
#pragma once
#include <cstdint>

namespace orx::platform::time
{
	// Milliseconds since an arbitrary start, wrapping like a 32-bit tick count.
	std::uint32_t Milliseconds();

	// Test seam: when set, Milliseconds returns what the source gives.
	using MillisecondsSource = std::uint32_t (*)();
	void SetMillisecondsSource(MillisecondsSource source);

	// Microseconds of a monotonic high-resolution counter.
	std::uint64_t Microseconds();

	// The monotonic high-resolution counter and its ticks per second.
	std::int64_t Counter();
	std::int64_t CounterFrequency();

	void SleepMilliseconds(std::uint32_t milliseconds);

	// Gives up the rest of the time slice.
	void YieldThread();

	// One processor pause instruction, for spin loops.
	void CpuRelax();

	// Test seam: when set, called with every SleepMilliseconds request before it sleeps.
	using SleepObserver = void (*)(std::uint32_t milliseconds);
	void SetSleepObserver(SleepObserver observer);

	// A calendar time in the local time zone.
	struct LocalTime
	{
		std::int32_t year = 0;
		std::int32_t month = 0;
		std::int32_t day = 0;
		std::int32_t hour = 0;
		std::int32_t minute = 0;
		std::int32_t second = 0;
		std::int32_t milliseconds = 0;
	};

	// The current local time.
	LocalTime NowLocal();

	// A point of the system clock (seconds and nanoseconds since 1970 UTC) in local time.
	LocalTime ToLocal(std::int64_t seconds, std::int64_t nanoseconds);
}
