// CProfiler: FPS and the asset-churn guard.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexProfiler.hpp"

namespace orx
{
	class CProfiler final : public IOrvexProfiler
	{
	public:
		bool init() override { return true; }
	};
}
