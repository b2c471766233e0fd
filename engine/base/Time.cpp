// ElapsedMilliseconds and PreciseSleep over the platform clock.
#include "engine/base/Time.hpp"
#include "engine/platform/time/Clock.hpp"

namespace orx
{
	uint32 ElapsedMilliseconds()
	{
		return platform::time::Milliseconds();
	}

	void PreciseSleep(double ms)
	{
		// Also refuses NaN.
		if (!(ms > 0.0))
		{
			return;
		}
		// Longer than a tick count can hold (or infinite) would overflow the conversions below.
		constexpr double LongestWait = 4294967295.0;
		if (ms > LongestWait)
		{
			ms = LongestWait;
		}

		const int64 now = platform::time::Counter();
		const int64 target = now + static_cast<int64>(static_cast<double>(platform::time::CounterFrequency()) * ms / 1000.0);

		if (ms >= 20.0)
		{
			platform::time::SleepMilliseconds(static_cast<uint32>(ms - 16.0));
		}

		while (platform::time::Counter() < target)
		{
			for (int i = 0; i < 5000; ++i)
			{
				platform::time::CpuRelax();
			}
			platform::time::YieldThread();
		}
	}
}
