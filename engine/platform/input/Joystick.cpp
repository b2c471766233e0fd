// WinMM-shaped joysticks over SDL joysticks.
#include "engine/platform/input/Joystick.hpp"
#include <algorithm>
#include <mutex>
#include <SDL.h>
#include "engine/platform/sdl/Subsystems.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::platform::input
{
	namespace
	{
		// Maps sixteen fixed ids onto the joysticks SDL reports, so that callers can poll by id.
		// joyGetNumDevs has to succeed first, because it starts the subsystem and sets g_started;
		// until then the two queries answer valid arguments with JOYERR_UNPLUGGED. Both queries
		// pass their slot through Fill, which drops a detached joystick and binds a free one, and
		// then read from the handle it returns. The slots and the started flag are shared under
		// g_lock, which the helpers expect their caller to hold.
		constexpr std::uint32_t SlotCount = 16;
		constexpr int MaxAxes = 6;
		constexpr int MaxButtons = 32;

		struct JoystickSlot
		{
			// Owned by the slot and released in Close; non-null means the slot is occupied.
			SDL_Joystick* joystick = nullptr;
			// SDL's id for this connection. Device indices shift as devices come and go, so Held
			// compares this instead.
			SDL_JoystickID instance = -1;
		};

		std::mutex g_lock;
		JoystickSlot g_slots[SlotCount];
		bool g_started = false;

		bool Held(const SDL_JoystickID instance)
		{
			return std::any_of(std::begin(g_slots), std::end(g_slots),
				[instance](const JoystickSlot& slot) { return slot.joystick && slot.instance == instance; });
		}

		void Close(JoystickSlot& slot)
		{
			if (slot.joystick)
			{
				SDL_JoystickClose(slot.joystick);
			}
			slot = JoystickSlot{};
		}

		// Returns the slot's joystick, or null when nothing is left to bind. Binding follows the
		// order of polling: with two joysticks and empty slots, polling id 3 first gives it device
		// 0, and id 0 then gets device 1.
		SDL_Joystick* Fill(JoystickSlot& slot)
		{
			// A detached handle stays non-null, so it must be closed before the slot counts as
			// empty and can be refilled, possibly in this same call.
			if (slot.joystick && !SDL_JoystickGetAttached(slot.joystick))
			{
				Close(slot);
			}
			if (slot.joystick)
			{
				return slot.joystick;
			}
			const int count = SDL_NumJoysticks();
			for (int device = 0; device < count; ++device)
			{
				const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
				// SDL gives -1 for an index that is no longer valid. Skipping held instances keeps
				// one device from appearing under two ids.
				if (instance < 0 || Held(instance))
				{
					continue;
				}
				if (SDL_Joystick* joystick = SDL_JoystickOpen(device))
				{
					slot.joystick = joystick;
					slot.instance = instance;
					return joystick;
				}
			}
			return nullptr;
		}

		std::uint32_t Position(SDL_Joystick* joystick, const int axis)
		{
			// An axis the device lacks reads 0, not the centre value.
			if (axis >= SDL_JoystickNumAxes(joystick))
			{
				return 0;
			}
			// Shifts SDL's signed range to start at zero: -32768 becomes 0, 0 becomes 32768 and
			// 32767 becomes 65535. The sum is done in int, so it cannot overflow.
			return static_cast<std::uint32_t>(SDL_JoystickGetAxis(joystick, axis) + 32768);
		}

		std::uint32_t PointOfView(const Uint8 hat)
		{
			switch (hat)
			{
			case SDL_HAT_UP: return 0;
			case SDL_HAT_RIGHTUP: return 4500;
			case SDL_HAT_RIGHT: return 9000;
			case SDL_HAT_RIGHTDOWN: return 13500;
			case SDL_HAT_DOWN: return 18000;
			case SDL_HAT_LEFTDOWN: return 22500;
			case SDL_HAT_LEFT: return 27000;
			case SDL_HAT_LEFTUP: return 31500;
			default: return JOY_POVCENTERED;
			}
		}
	}

	std::uint32_t joyGetNumDevs()
	{
		std::lock_guard guard(g_lock);
		if (!g_started)
		{
			if (!sdl::StartSubsystems(SDL_INIT_JOYSTICK))
			{
				return 0;
			}
			// Set only after a successful start, so a failed call can be repeated later.
			g_started = true;
		}
		return SlotCount;
	}

	std::uint32_t joyGetPosEx(const std::uint32_t id, JOYINFOEX* info)
	{
		if (id >= SlotCount || info == nullptr || info->dwSize != sizeof(JOYINFOEX))
		{
			return JOYERR_PARMS;
		}
		std::lock_guard guard(g_lock);
		if (!g_started)
		{
			return JOYERR_UNPLUGGED;
		}
		// Refreshes both the attachment state that Fill tests and the values read below, so it has
		// to come first.
		SDL_JoystickUpdate();
		SDL_Joystick* joystick = Fill(g_slots[id]);
		if (joystick == nullptr)
		{
			return JOYERR_UNPLUGGED;
		}
		const std::uint32_t flags = info->dwFlags;
		// The row number is the SDL axis index: axis 2 goes to dwZpos when JOY_RETURNZ is set.
		// Fields whose flag is clear keep the caller's values.
		const struct { std::uint32_t flag; std::uint32_t JOYINFOEX::*field; } axes[MaxAxes] = {
			{ JOY_RETURNX, &JOYINFOEX::dwXpos }, { JOY_RETURNY, &JOYINFOEX::dwYpos },
			{ JOY_RETURNZ, &JOYINFOEX::dwZpos }, { JOY_RETURNR, &JOYINFOEX::dwRpos },
			{ JOY_RETURNU, &JOYINFOEX::dwUpos }, { JOY_RETURNV, &JOYINFOEX::dwVpos },
		};
		for (int axis = 0; axis < MaxAxes; ++axis)
		{
			if (flags & axes[axis].flag)
			{
				info->*axes[axis].field = Position(joystick, axis);
			}
		}
		if (flags & JOY_RETURNPOV)
		{
			info->dwPOV = SDL_JoystickNumHats(joystick) > 0 ? PointOfView(SDL_JoystickGetHat(joystick, 0)) : JOY_POVCENTERED;
		}
		if (flags & JOY_RETURNBUTTONS)
		{
			info->dwButtons = 0;
			info->dwButtonNumber = 0;
			const int buttons = SDL_JoystickNumButtons(joystick);
			for (int button = 0; button < buttons; ++button)
			{
				if (SDL_JoystickGetButton(joystick, button))
				{
					++info->dwButtonNumber;
					// Buttons past the 32nd are counted but get no bit, since shifting a 32-bit
					// value that far is undefined. Holding buttons 0 and 2 gives dwButtons 5 and
					// dwButtonNumber 2.
					if (button < MaxButtons)
					{
						info->dwButtons |= 1u << button;
					}
				}
			}
		}
		return JOYERR_NOERROR;
	}

	std::uint32_t joyGetDevCapsW(const std::uint32_t id, JOYCAPSW* caps, const std::uint32_t size)
	{
		if (id >= SlotCount || caps == nullptr || size != sizeof(JOYCAPSW))
		{
			return JOYERR_PARMS;
		}
		std::lock_guard guard(g_lock);
		if (!g_started)
		{
			return JOYERR_UNPLUGGED;
		}
		SDL_Joystick* joystick = Fill(g_slots[id]);
		if (joystick == nullptr)
		{
			return JOYERR_UNPLUGGED;
		}
		*caps = JOYCAPSW{};
		caps->wMid = SDL_JoystickGetVendor(joystick);
		caps->wPid = SDL_JoystickGetProduct(joystick);
		const char* name = SDL_JoystickName(joystick);
		const std::u16string name16 = text::FromUTF8(name ? name : "");
		// Copying at most 31 units leaves the last element at the zero set by the reset above, so
		// the name stays terminated.
		std::copy_n(name16.begin(), std::min<std::size_t>(name16.size(), 31), caps->szPname);
		const int axes = std::min(SDL_JoystickNumAxes(joystick), MaxAxes);
		std::uint32_t* const ranges[MaxAxes][2] = {
			{ &caps->wXmin, &caps->wXmax }, { &caps->wYmin, &caps->wYmax }, { &caps->wZmin, &caps->wZmax },
			{ &caps->wRmin, &caps->wRmax }, { &caps->wUmin, &caps->wUmax }, { &caps->wVmin, &caps->wVmax },
		};
		for (int axis = 0; axis < axes; ++axis)
		{
			*ranges[axis][0] = 0;
			*ranges[axis][1] = 65535;
		}
		// X and Y have no capability bit, hence the two zeros.
		constexpr std::uint16_t axisCaps[MaxAxes] = { 0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV };
		for (int axis = 0; axis < axes; ++axis)
		{
			caps->wCaps |= axisCaps[axis];
		}
		if (SDL_JoystickNumHats(joystick) > 0)
		{
			caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POVCTS;
		}
		// SDL reports failure as a negative count, which the cast would turn into a huge number.
		caps->wNumButtons = static_cast<std::uint32_t>(std::max(SDL_JoystickNumButtons(joystick), 0));
		caps->wMaxButtons = MaxButtons;
		caps->wNumAxes = static_cast<std::uint32_t>(axes);
		caps->wMaxAxes = MaxAxes;
		return JOYERR_NOERROR;
	}

	void ReleaseJoysticks()
	{
		std::lock_guard guard(g_lock);
		if (!g_started)
		{
			return;
		}
		// The handles are closed while the subsystem is still running.
		for (JoystickSlot& slot : g_slots)
		{
			Close(slot);
		}
		sdl::StopSubsystems(SDL_INIT_JOYSTICK);
		g_started = false;
	}
}
