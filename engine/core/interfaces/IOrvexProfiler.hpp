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
	};

	template <>
	IOrvexProfiler* createComponent<IOrvexProfiler>();
}
