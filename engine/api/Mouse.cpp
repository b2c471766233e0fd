// Mouse: reads of the input component's cursor record.
#include "engine/api/Mouse.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Mouse
{
	const MouseState& GetState()
	{
		// Static, because a reference to it is returned and must outlive the call.
		static const MouseState none;
		IOrvexInput* input = OrvexEngine::GetInput();
		return input ? input->getMouse() : none;
	}

	Point Pos()
	{
		return GetState().pos;
	}

	Point Delta()
	{
		const MouseState& mouse = GetState();
		// Moving from (100, 50) to (104, 47) gives (4, -3).
		return mouse.pos - mouse.previousPos;
	}

	int32 Wheel()
	{
		return GetState().wheel;
	}

	int32 WheelH()
	{
		return GetState().wheelH;
	}
}
