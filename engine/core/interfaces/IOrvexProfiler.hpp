// IOrvexProfiler: the component interface for FPS and the asset-churn guard.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexProfiler
	{
	public:
		virtual ~IOrvexProfiler() = default;

		virtual bool init() = 0;

		// One resource handle was made (also when its creation failed and it holds id 0).
		virtual void onAssetCreated() = 0;

		// One resource was erased from its component's table.
		virtual void onAssetReleased() = 0;
	};

	template <>
	IOrvexProfiler* createComponent<IOrvexProfiler>();
}
