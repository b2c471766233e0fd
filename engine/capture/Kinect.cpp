// CKinect: the Kinect sensor.
#include "engine/capture/Kinect.hpp"

namespace orx
{
	template <>
	IOrvexKinect* createComponent<IOrvexKinect>()
	{
		return new CKinect();
	}
}
