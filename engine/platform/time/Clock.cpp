// Milliseconds and sleeps: CLOCK_MONOTONIC and nanosleep.
#include "engine/platform/time/Clock.hpp"
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace orx::platform::time
{
	std::uint32_t Milliseconds()
	{
		timespec ts{};
		clock_gettime(CLOCK_MONOTONIC, &ts);
		return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
	}

	std::uint64_t Microseconds()
	{
		timespec ts{};
		clock_gettime(CLOCK_MONOTONIC, &ts);
		return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
	}

	void SleepMilliseconds(const std::uint32_t milliseconds)
	{
		timespec ts{ static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L };
		while (nanosleep(&ts, &ts) == -1 && errno == EINTR)
		{
		}
	}

	void YieldThread()
	{
		sched_yield();
	}
}
