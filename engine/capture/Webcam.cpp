// CWebcam: webcam capture.
#include "engine/capture/Webcam.hpp"

namespace orx
{
	template <>
	IOrvexWebcam* createComponent<IOrvexWebcam>()
	{
		return new CWebcam();
	}
}
