// CProfiler: FPS and the asset-churn guard.
#include "engine/core/Profiler.hpp"

namespace orx
{
	template <>
	IOrvexProfiler* createComponent<IOrvexProfiler>()
	{
		return new CProfiler();
	}
}
