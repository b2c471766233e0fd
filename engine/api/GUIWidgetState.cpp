// The conversions between a slider's value and its handle position.
#include "engine/api/GUIWidgetState.hpp"
#include <algorithm>
#include <cmath>

namespace orx
{
	int32 SliderHandlePos(const double min, const double max, const double value, const int32 length)
	{
		if (max == min)
		{
			return 0;
		}
		const double v = std::clamp(value, std::min(min, max), std::max(min, max));
		double pos = (v - min) * length / (max - min);
		if (!std::isfinite(pos))
		{
			// A range wider than a double holds: the same ratio from halves.
			pos = (v * 0.5 - min * 0.5) / (max * 0.5 - min * 0.5) * length;
		}
		// NaN and infinities never reach the integer conversion.
		if (!std::isfinite(pos))
		{
			return 0;
		}
		return static_cast<int32>(std::clamp(pos, static_cast<double>(std::min(0, length)),
			static_cast<double>(std::max(0, length))));
	}

	double SliderValue(const WidgetSliderState& state)
	{
		if (state.barLength == 0)
		{
			return state.min;
		}
		const double t = std::clamp(static_cast<double>(state.handlePos) / state.barLength, 0.0, 1.0);
		return state.min + (state.max - state.min) * t;
	}
}
