// Game pads shaped like XInput (four user slots, the XINPUT_* records and error codes) over the SDL
// game controller API. A slot keeps its controller until the controller goes away; an empty slot
// takes the first controller that no slot holds when it is polled.
#pragma once
#include <cstdint>

namespace orx::platform::input
{
	constexpr std::uint32_t XUSER_MAX_COUNT = 4;
	constexpr std::uint32_t ERROR_SUCCESS = 0;
	constexpr std::uint32_t ERROR_BAD_ARGUMENTS = 160;
	constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;

	// Button bits of XINPUT_GAMEPAD::wButtons.
	constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_UP = 0x0001;
	constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
	constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
	constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
	constexpr std::uint16_t XINPUT_GAMEPAD_START = 0x0010;
	constexpr std::uint16_t XINPUT_GAMEPAD_BACK = 0x0020;
	constexpr std::uint16_t XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
	constexpr std::uint16_t XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
	constexpr std::uint16_t XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
	constexpr std::uint16_t XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
	constexpr std::uint16_t XINPUT_GAMEPAD_A = 0x1000;
	constexpr std::uint16_t XINPUT_GAMEPAD_B = 0x2000;
	constexpr std::uint16_t XINPUT_GAMEPAD_X = 0x4000;
	constexpr std::uint16_t XINPUT_GAMEPAD_Y = 0x8000;

	struct XINPUT_GAMEPAD
	{
		std::uint16_t wButtons = 0;
		std::uint8_t bLeftTrigger = 0; // 0..255
		std::uint8_t bRightTrigger = 0;
		std::int16_t sThumbLX = 0; // -32768..32767, up and right positive
		std::int16_t sThumbLY = 0;
		std::int16_t sThumbRX = 0;
		std::int16_t sThumbRY = 0;
	};

	struct XINPUT_STATE
	{
		std::uint32_t dwPacketNumber = 0; // changes whenever the pad's state changes
		XINPUT_GAMEPAD Gamepad;
	};

	struct XINPUT_VIBRATION
	{
		std::uint16_t wLeftMotorSpeed = 0;
		std::uint16_t wRightMotorSpeed = 0;
	};

	constexpr std::uint8_t XINPUT_DEVTYPE_GAMEPAD = 1;
	constexpr std::uint8_t XINPUT_DEVSUBTYPE_GAMEPAD = 1;

	struct XINPUT_CAPABILITIES
	{
		std::uint8_t Type = 0;
		std::uint8_t SubType = 0;
		std::uint16_t Flags = 0;
		XINPUT_GAMEPAD Gamepad; // the resolution of each control (all bits: full resolution)
		XINPUT_VIBRATION Vibration;
	};

	using XInputGetStateFunction = std::uint32_t (*)(std::uint32_t userIndex, XINPUT_STATE* state);
	using XInputSetStateFunction = std::uint32_t (*)(std::uint32_t userIndex, XINPUT_VIBRATION* vibration);
	using XInputGetCapabilitiesFunction = std::uint32_t (*)(std::uint32_t userIndex, std::uint32_t flags,
		XINPUT_CAPABILITIES* capabilities);

	// The loaded pad library: module is null when the controller subsystem cannot start.
	struct XInputLibrary
	{
		void* module = nullptr;
		XInputGetStateFunction getState = nullptr;
		XInputSetStateFunction setState = nullptr;
		XInputGetCapabilitiesFunction getCapabilities = nullptr;
	};

	// Starts SDL's game controller subsystem (primary thread).
	XInputLibrary LoadXInput();

	// Closes the slots' controllers and stops the subsystem again.
	void FreeXInput(void* module);
}
