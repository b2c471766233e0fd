// CInput: keyboard, mouse, pads, joysticks and pen tablets, sampled once per frame.
#pragma once
#include "engine/core/interfaces/IOrvexInput.hpp"
#include "engine/platform/input/TypedText.hpp"

namespace orx
{
	// Samples the input devices in update and lets the getters hand out the stored results. Call
	// init first, since it sets the window handle that the keyboard and mouse code uses and loads
	// the device libraries. Most getters return references to members that the next update
	// overwrites, so a caller that compares frames must copy them. Characters, wheel steps and
	// device notices gather between updates.
	class CInput final : public IOrvexInput
	{
	public:
		~CInput() override;

		void init(platform::input::WindowHandle hwnd) override;

		void update() override;

		const KeyboardState& getKeyboard() override { return m_keyboard; }

		void appendCharacter(char16_t character) override;

		String getCharacters() override { return m_frameText; }

		int32 addWheel(int32 step) override;

		int32 addWheelH(int32 step) override;

		void notifyDeviceChange() override;

		const MouseState& getMouse() override { return m_mouse; }

		const PenTablet& getPenTablet() override { return m_penTablet; }

		const XInputPads& getXInput() override { return m_pads; }

		void setVibration(uint32 pad, uint16 leftMotor, uint16 rightMotor) override;

		const Joysticks& getJoystick() override { return m_joysticks; }

	private:
		void updateKeyboard();
		void updateMouse();

		void loadPenTablet();
		void openPenTablet();
		void updatePenTablet(bool deviceChanged);
		void closePenTablet();

		void loadXInput();
		void updateXInput(bool deviceChanged);

		void initJoysticks();
		void updateJoysticks(bool deviceChanged);

		platform::input::WindowHandle m_hwnd = nullptr;
		MouseState m_mouse;
		KeyboardState m_keyboard;
		PenTablet m_penTablet;
		XInputPads m_pads;
		Joysticks m_joysticks;
		// Typed characters that no frame has received yet.
		platform::input::SharedText m_pendingText;
		String m_frameText;
		bool m_threadAttached = false;
		bool m_saveScreenshot = false;
	};
}
