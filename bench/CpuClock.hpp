// CPU time in milliseconds for the benchmarks: of the whole process (llvmpipe's rasterizer
// threads too: the work a frame costs, which a busy machine stretches far less than the wall
// clock) and of the calling thread alone (what the rasterizer threads cannot share).
#pragma once
#include <ctime>

namespace bench
{
	inline double ClockMs(const clockid_t clock)
	{
		timespec t{};
		clock_gettime(clock, &t);
		return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
	}

	inline double ProcessCpuMs()
	{
		return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
	}

	inline double ThreadCpuMs()
	{
		return ClockMs(CLOCK_THREAD_CPUTIME_ID);
	}
}
