// IOrvexInput: the component interface for keyboard, mouse, pads, joysticks and pen tablets.
#pragma once
#include "engine/api/InputState.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"
#include "engine/platform/input/UserInput.hpp"

namespace orx
{
	class IOrvexInput
	{
	public:
		// Closes the tablet context and frees the tablet and pad libraries.
		virtual ~IOrvexInput() = default;

		// Primary thread, at start-up, with the main window.
		virtual void init(platform::input::WindowHandle hwnd) = 0;

		// Main thread, last step of every frame update.
		virtual void update() = 0;

		virtual const KeyboardState& getKeyboard() = 0;

		// Window thread: one UTF-16 unit typed into the window (control characters included).
		virtual void appendCharacter(char16_t character) = 0;

		// The characters typed during the previous frame.
		virtual String getCharacters() = 0;

		// Window thread: +1 (toward the user) or -1; the new accumulated value. Any other step
		// changes nothing and gives 1.
		virtual int32 addWheel(int32 step) = 0;

		// Window thread: +1 (right) or -1, as addWheel.
		virtual int32 addWheelH(int32 step) = 0;

		// Window thread: a device came or went; pads and joysticks are looked for at the next update.
		virtual void notifyDeviceChange() = 0;

		virtual const MouseState& getMouse() = 0;

		virtual const PenTablet& getPenTablet() = 0;

		virtual const XInputPads& getXInput() = 0;

		virtual void setVibration(uint32 pad, uint16 leftMotor, uint16 rightMotor) = 0;

		virtual const Joysticks& getJoystick() = 0;
	};

	template <>
	IOrvexInput* createComponent<IOrvexInput>();
}
