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

		void appendCharacter(char16_t) override {}

		int32 addWheel(int32) override { return 0; }

		int32 addWheelH(int32) override { return 0; }

		void notifyDeviceChange() override {}
	};
}
