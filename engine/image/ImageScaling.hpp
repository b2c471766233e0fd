// The choice behind the automatic interpolation code of Image::resized.
#pragma once
#include "engine/base/Types.hpp"

namespace orx::detail
{
	// Code 5 becomes 4 (Lanczos) when the target keeps at least half of each side, else 3 (area);
	// other codes pass through.
	int32 ChooseInterpolation(uint32 srcWidth, uint32 srcHeight, uint32 width, uint32 height, int32 interpolation);
}
