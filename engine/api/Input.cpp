// Input: forwards to the input component.
#include "engine/api/Input.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Input
{
	// Reads keyboard, pen, gamepad and joystick state from the input component and sends it
	// vibration requests. While the component is null, the getters return blank state and
	// vibration requests are dropped.
	String GetCharacters()
	{
		IOrvexInput* input = OrvexEngine::GetInput();
		return input ? input->getCharacters() : String();
	}

	const KeyboardState& GetKeyboard()
	{
		// Static because the function returns a reference, which would dangle if it named an
		// ordinary local. Here none is a blank KeyboardState, not the empty Optional; the getters
		// below use the same pattern.
		static const KeyboardState none;
		IOrvexInput* input = OrvexEngine::GetInput();
		return input ? input->getKeyboard() : none;
	}

	const PenTablet& GetPenTablet()
	{
		static const PenTablet none;
		IOrvexInput* input = OrvexEngine::GetInput();
		return input ? input->getPenTablet() : none;
	}

	const XInputPads& GetXInput()
	{
		static const XInputPads none;
		IOrvexInput* input = OrvexEngine::GetInput();
		return input ? input->getXInput() : none;
	}

	void SetVibration(const uint32 pad, const uint16 leftMotor, const uint16 rightMotor)
	{
		if (IOrvexInput* input = OrvexEngine::GetInput())
		{
			input->setVibration(pad, leftMotor, rightMotor);
		}
	}

	const Joysticks& GetJoysticks()
	{
		static const Joysticks none;
		IOrvexInput* input = OrvexEngine::GetInput();
		return input ? input->getJoystick() : none;
	}
}
