// CProfiler: FPS and the asset-churn guard.
// Placeholder until the component is built: its operations succeed and count nothing.
#pragma once
#include "engine/core/interfaces/IOrvexProfiler.hpp"

namespace orx
{
	class CProfiler final : public IOrvexProfiler
	{
	public:
		bool init() override { return true; }

		void onAssetCreated() override {}

		void onAssetReleased() override {}
	};
}
