// ResizeRGBA over cv::resize.
#include "engine/platform/opencv/Resize.hpp"
#include <opencv2/imgproc.hpp>

namespace orx::platform::opencv
{
	// Wraps both buffers in cv::Mat headers without copying, so cv::resize writes straight into
	// target. This works because the target header already has the requested size and type, so
	// resize allocates no buffer of its own.
	bool ResizeRGBA(const std::uint8_t* source, const int sourceWidth, const int sourceHeight,
		std::uint8_t* target, const int targetWidth, const int targetHeight, const int interpolation)
	{
		// cv::resize throws on other codes.
		if (interpolation < 0 || interpolation > LastInterpolation)
		{
			return false;
		}
		const cv::Mat from(sourceHeight, sourceWidth, CV_8UC4, const_cast<std::uint8_t*>(source));
		cv::Mat to(targetHeight, targetWidth, CV_8UC4, target);
		cv::resize(from, to, to.size(), 0, 0, interpolation);
		return true;
	}
}
