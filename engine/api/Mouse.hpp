// Mouse: the cursor and wheels as sampled at the last frame update.
#pragma once
#include "engine/api/InputState.hpp"
#include "engine/base/Point.hpp"

namespace orx::Mouse
{
	// The cursor in client coordinates.
	Point Pos();

	// Pos minus its value one frame earlier.
	Point Delta();

	// Wheel steps in the last frame: toward the user positive.
	int32 Wheel();

	// Horizontal wheel steps in the last frame: to the right positive.
	int32 WheelH();

	// The whole record: screen positions, the point on the way from the previous position, the ray.
	const MouseState& GetState();
}
