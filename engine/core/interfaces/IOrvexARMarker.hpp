// IOrvexARMarker: the component interface for AR-marker detection.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexARMarker
	{
	public:
		virtual ~IOrvexARMarker() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexARMarker* createComponent<IOrvexARMarker>();
}
