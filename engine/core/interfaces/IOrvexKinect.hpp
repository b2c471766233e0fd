// IOrvexKinect: the component interface for the Kinect sensor.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexKinect
	{
	public:
		virtual ~IOrvexKinect() = default;

		virtual bool load() = 0;

		// Once per frame; nothing without a sensor.
		virtual void update() = 0;
	};

	template <>
	IOrvexKinect* createComponent<IOrvexKinect>();
}
