// ExitEvent: the window events that can end the application's loop, as bits of one mask.
#pragma once
#include "engine/base/Types.hpp"

namespace orx::ExitEvent
{
	enum : uint32
	{
		CloseButton = 0x01,
		EscapeKey = 0x02,
		LeftClick = 0x04,
		RightClick = 0x08,
		Unfocus = 0x10,
		AnyKey = 0x20,
	};
}
