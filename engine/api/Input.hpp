// Input: typed text and the device records of the input component.
#pragma once
#include "engine/api/InputState.hpp"
#include "engine/api/Key.hpp"
#include "engine/base/String.hpp"

namespace orx::Input
{
	// The characters typed during the previous frame, control characters (8 Backspace, 9 Tab,
	// 13 Enter, 27 Escape, ...) included.
	String GetCharacters();

	// The key tables with the keyboard keys down now or in the previous frame and the any-key flags.
	const KeyboardState& GetKeyboard();

	const PenTablet& GetPenTablet();

	// Pads 0 to 3: state, previous buttons, connected.
	const XInputPads& GetXInput();

	// Motor speeds 0..65535 of pad 0 to 3.
	void SetVibration(uint32 pad, uint16 leftMotor, uint16 rightMotor);

	// Joysticks 0 to 3: positions, capabilities, previous buttons, connected.
	const Joysticks& GetJoysticks();
}
