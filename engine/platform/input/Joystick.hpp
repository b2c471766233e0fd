// Joysticks shaped like the WinMM joystick calls (ids, JOYINFOEX, JOYCAPSW and error codes) over
// the SDL joystick API. Ids 0..15 are slots: a slot keeps its joystick until it goes away; an empty
// slot takes the first joystick that no slot holds when it is polled. Positions are 0..65535 with
// the centre at 32768, POV in hundredths of a degree clockwise from forward.
#pragma once
#include <cstdint>

namespace orx::platform::input
{
	constexpr std::uint32_t JOYERR_NOERROR = 0;
	constexpr std::uint32_t JOYERR_PARMS = 165;
	constexpr std::uint32_t JOYERR_UNPLUGGED = 167;

	constexpr std::uint32_t JOY_RETURNX = 0x01;
	constexpr std::uint32_t JOY_RETURNY = 0x02;
	constexpr std::uint32_t JOY_RETURNZ = 0x04;
	constexpr std::uint32_t JOY_RETURNR = 0x08;
	constexpr std::uint32_t JOY_RETURNU = 0x10;
	constexpr std::uint32_t JOY_RETURNV = 0x20;
	constexpr std::uint32_t JOY_RETURNPOV = 0x40;
	constexpr std::uint32_t JOY_RETURNBUTTONS = 0x80;
	constexpr std::uint32_t JOY_RETURNALL = 0xFF;

	constexpr std::uint32_t JOY_POVCENTERED = 0xFFFF;

	constexpr std::uint16_t JOYCAPS_HASZ = 0x01;
	constexpr std::uint16_t JOYCAPS_HASR = 0x02;
	constexpr std::uint16_t JOYCAPS_HASU = 0x04;
	constexpr std::uint16_t JOYCAPS_HASV = 0x08;
	constexpr std::uint16_t JOYCAPS_HASPOV = 0x10;
	constexpr std::uint16_t JOYCAPS_POVCTS = 0x40;

	struct JOYINFOEX
	{
		std::uint32_t dwSize = 0;
		std::uint32_t dwFlags = 0;
		std::uint32_t dwXpos = 0;
		std::uint32_t dwYpos = 0;
		std::uint32_t dwZpos = 0;
		std::uint32_t dwRpos = 0;
		std::uint32_t dwUpos = 0;
		std::uint32_t dwVpos = 0;
		std::uint32_t dwButtons = 0; // bit n: button n + 1 is down
		std::uint32_t dwButtonNumber = 0; // how many buttons are down
		std::uint32_t dwPOV = 0;
		std::uint32_t dwReserved1 = 0;
		std::uint32_t dwReserved2 = 0;
	};

	struct JOYCAPSW
	{
		std::uint16_t wMid = 0; // USB vendor id
		std::uint16_t wPid = 0; // USB product id
		char16_t szPname[32] = {};
		std::uint32_t wXmin = 0, wXmax = 0, wYmin = 0, wYmax = 0, wZmin = 0, wZmax = 0;
		std::uint32_t wNumButtons = 0;
		std::uint32_t wPeriodMin = 0, wPeriodMax = 0;
		std::uint32_t wRmin = 0, wRmax = 0, wUmin = 0, wUmax = 0, wVmin = 0, wVmax = 0;
		std::uint32_t wCaps = 0;
		std::uint32_t wMaxAxes = 0;
		std::uint32_t wNumAxes = 0;
		std::uint32_t wMaxButtons = 0;
	};

	// The number of joystick ids the driver supports; 0 when SDL's joystick subsystem cannot start
	// (the first call starts it, on the primary thread).
	std::uint32_t joyGetNumDevs();

	// info->dwSize must be sizeof(JOYINFOEX).
	std::uint32_t joyGetPosEx(std::uint32_t id, JOYINFOEX* info);

	// size must be sizeof(JOYCAPSW).
	std::uint32_t joyGetDevCapsW(std::uint32_t id, JOYCAPSW* caps, std::uint32_t size);

	// Closes the slots' joysticks and stops the subsystem if joyGetNumDevs started it.
	void ReleaseJoysticks();
}
