// Timing helpers: a millisecond tick count and a sleep with sub-millisecond accuracy.
#pragma once
#include "engine/base/Types.hpp"

namespace orx
{
	// Milliseconds since the system started; wraps after about 49.7 days.
	uint32 ElapsedMilliseconds();

	// Waits ms milliseconds: sleeps the part more than 16 ms away, then spins (yielding between rounds).
	void PreciseSleep(double ms);
}
