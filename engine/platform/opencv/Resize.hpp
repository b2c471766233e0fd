// Picture scaling over OpenCV's resize, behind a header that does not include OpenCV.
#pragma once
#include <cstdint>

namespace orx::platform::opencv
{
	// OpenCV's interpolation codes that ResizeRGBA takes: 0 nearest, 1 linear, 2 cubic, 3 area, 4 Lanczos.
	constexpr int LastInterpolation = 4;

	// Scales a tightly packed picture of 4-byte pixels into target (targetWidth x targetHeight,
	// tightly packed); false, with target untouched, for an interpolation code outside 0..4.
	bool ResizeRGBA(const std::uint8_t* source, int sourceWidth, int sourceHeight,
		std::uint8_t* target, int targetWidth, int targetHeight, int interpolation);
}
