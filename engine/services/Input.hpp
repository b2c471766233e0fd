// CInput: keyboard, mouse, pads, joysticks and pen tablets.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexInput.hpp"

namespace orx
{
	class CInput final : public IOrvexInput
	{
	public:
		bool init() override { return true; }

		void update() override {}
	};
}
