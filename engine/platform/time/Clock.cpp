// Milliseconds, sleeps, the high-resolution counter and the local calendar time.
#include "engine/platform/time/Clock.hpp"
#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace orx::platform::time
{
	namespace
	{
		// Reads the monotonic clock in several units, sleeps or yields, and splits system time
		// into local calendar fields. Two function pointers, null by default, are the test seams:
		// one replaces the result of Milliseconds alone, the other sees sleep requests. They are
		// atomic so that one thread may set them while others read.
		std::atomic<SleepObserver> g_sleepObserver{ nullptr };
	}

	namespace
	{
		std::atomic<MillisecondsSource> g_millisecondsSource{ nullptr };
	}

	void SetMillisecondsSource(const MillisecondsSource source)
	{
		g_millisecondsSource.store(source);
	}

	std::uint32_t Milliseconds()
	{
		// Loaded once, so the pointer tested is the pointer called, even if the seam is cleared in
		// between.
		if (const MillisecondsSource source = g_millisecondsSource.load())
		{
			return source();
		}
		timespec ts{};
		clock_gettime(CLOCK_MONOTONIC, &ts);
		// The cast keeps the low 32 bits, so the value wraps after about 49.7 days; unsigned
		// subtraction of two readings still works across one wrap.
		return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
	}

	std::uint64_t Microseconds()
	{
		timespec ts{};
		clock_gettime(CLOCK_MONOTONIC, &ts);
		return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
	}

	std::int64_t Counter()
	{
		timespec ts{};
		clock_gettime(CLOCK_MONOTONIC, &ts);
		return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
	}

	std::int64_t CounterFrequency()
	{
		return 1000000000;
	}

	void SleepMilliseconds(const std::uint32_t milliseconds)
	{
		if (const SleepObserver observer = g_sleepObserver.load())
		{
			observer(milliseconds);
		}
		// 1500 ms becomes 1 s and 500000000 ns; the nanosecond part must stay below one second.
		timespec ts{ static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L };
		// nanosleep writes the time left back into ts, so after a signal only the remainder is
		// slept.
		while (nanosleep(&ts, &ts) == -1 && errno == EINTR)
		{
		}
	}

	void YieldThread()
	{
		sched_yield();
	}

	void CpuRelax()
	{
#if defined(__x86_64__) || defined(__i386__)
		__builtin_ia32_pause();
#elif defined(__aarch64__)
		asm volatile("yield");
#endif
	}

	void SetSleepObserver(const SleepObserver observer)
	{
		g_sleepObserver.store(observer);
	}

	LocalTime ToLocal(std::int64_t seconds, std::int64_t nanoseconds)
	{
		seconds += nanoseconds / 1000000000;
		nanoseconds %= 1000000000;
		// The remainder of a negative number is negative; borrowing a second fixes it: 10 s and -1
		// ns become 9 s and 999999999 ns.
		if (nanoseconds < 0)
		{
			--seconds;
			nanoseconds += 1000000000;
		}
		const time_t t = static_cast<time_t>(seconds);
		tm local{};
		if (!localtime_r(&t, &local))
		{
			// A time that cannot be converted gives all fields zero.
			return {};
		}
		LocalTime result;
		result.year = local.tm_year + 1900;
		result.month = local.tm_mon + 1;
		result.day = local.tm_mday;
		result.hour = local.tm_hour;
		result.minute = local.tm_min;
		// A leap second shows as 59, as a calendar clock has no second 60.
		result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
		result.milliseconds = static_cast<std::int32_t>(nanoseconds / 1000000);
		return result;
	}

	LocalTime NowLocal()
	{
		timespec ts{};
		clock_gettime(CLOCK_REALTIME, &ts);
		return ToLocal(ts.tv_sec, ts.tv_nsec);
	}
}
