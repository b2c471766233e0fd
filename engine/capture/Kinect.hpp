// CKinect: the Kinect sensor.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexKinect.hpp"

namespace orx
{
	class CKinect final : public IOrvexKinect
	{
	public:
		bool load() override { return true; }

		void update() override {}
	};
}
