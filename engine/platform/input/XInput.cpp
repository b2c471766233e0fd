// XInput-shaped pads over SDL game controllers.
#include "engine/platform/input/XInput.hpp"
#include <algorithm>
#include <mutex>
#include <SDL.h>
#include "engine/platform/sdl/Subsystems.hpp"

namespace orx::platform::input
{
	namespace
	{
		// SDL ends a rumble after at most this long; XInput keeps the motors running until they
		// are set again, so a running rumble is renewed before it runs out.
		constexpr Uint32 RumbleMilliseconds = 0xFFFF;
		// Renewal happens inside GetState, so it depends on the pad being polled. 30000 of the
		// 65535 ms leaves about 35 seconds for that poll to come before SDL stops the motors.
		constexpr Uint32 RenewAfterMilliseconds = 30000;

		// What one user index remembers between calls. A null controller means the slot is empty,
		// and the other fields then hold their defaults because Close resets the whole record.
		struct PadSlot
		{
			SDL_GameController* controller = nullptr;
			// SDL's id for this connection of the device. Held compares it so that one pad cannot
			// fill two slots.
			SDL_JoystickID instance = -1;
			// The state the last successful GetState returned, kept to decide whether packetNumber
			// moves.
			XINPUT_GAMEPAD last;
			std::uint32_t packetNumber = 0;
			XINPUT_VIBRATION vibration;
			Uint32 rumbleStart = 0;
		};

		// Guards g_slots and g_loaded. The entry points take it and the helpers above them expect
		// it to be held already; a helper must not lock it again, since std::mutex is not
		// recursive.
		std::mutex g_lock;
		PadSlot g_slots[XUSER_MAX_COUNT];
		// A flag, not a count: repeated loads start the subsystem once, and one FreeXInput ends it
		// for all of them.
		bool g_loaded = false;

		bool Held(const SDL_JoystickID instance)
		{
			return std::any_of(std::begin(g_slots), std::end(g_slots),
				[instance](const PadSlot& slot) { return slot.controller && slot.instance == instance; });
		}

		void Close(PadSlot& slot)
		{
			if (slot.controller)
			{
				SDL_GameControllerClose(slot.controller);
			}
			// Resetting everything lets the next controller start at packet 0 without the previous
			// one's rumble.
			slot = PadSlot{};
		}

		// The slot's controller, or the first free one; nullptr when there is none.
		SDL_GameController* Fill(PadSlot& slot)
		{
			// An unplugged controller keeps a non-null handle, so it has to be asked. After
			// closing it the search below runs in the same call, and another pad may take the slot
			// at once.
			if (slot.controller && !SDL_GameControllerGetAttached(slot.controller))
			{
				Close(slot);
			}
			if (slot.controller)
			{
				return slot.controller;
			}
			const int count = SDL_NumJoysticks();
			for (int device = 0; device < count; ++device)
			{
				// Device indices shift as devices come and go; the instance id stays the same for
				// the connection, so that is what the slot stores. A negative id is an error.
				const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
				if (instance < 0 || !SDL_IsGameController(device) || Held(instance))
				{
					continue;
				}
				// A controller that fails to open is passed over and the next device is tried.
				if (SDL_GameController* controller = SDL_GameControllerOpen(device))
				{
					slot.controller = controller;
					slot.instance = instance;
					return controller;
				}
			}
			return nullptr;
		}

		std::uint8_t Trigger(const Sint16 value)
		{
			// Clamping keeps a negative value from turning into a large unsigned one.
			const int v = std::clamp<int>(value, 0, 32767);
			// 16383 is half the divisor, so the division rounds to nearest: 64 gives 0, 65 gives 1
			// and 32767 gives 255.
			return static_cast<std::uint8_t>((v * 255 + 16383) / 32767);
		}

		// SDL's y axes point down, XInput's up.
		std::int16_t Upward(const Sint16 value)
		{
			// Widened before negating, because 32768 does not fit 16 bits: -32768 becomes 32767.
			return static_cast<std::int16_t>(std::clamp(-static_cast<int>(value), -32768, 32767));
		}

		XINPUT_GAMEPAD Read(SDL_GameController* c)
		{
			struct { SDL_GameControllerButton button; std::uint16_t bit; } constexpr buttons[] = {
				{ SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP },
				{ SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN },
				{ SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT },
				{ SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT },
				{ SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START },
				{ SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK },
				{ SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB },
				{ SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB },
				{ SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER },
				{ SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER },
				{ SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A },
				{ SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B },
				{ SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X },
				{ SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y },
			};
			XINPUT_GAMEPAD pad;
			for (const auto& b : buttons)
			{
				if (SDL_GameControllerGetButton(c, b.button))
				{
					pad.wButtons |= b.bit;
				}
			}
			pad.bLeftTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
			pad.bRightTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
			pad.sThumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
			pad.sThumbLY = Upward(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
			pad.sThumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
			pad.sThumbRY = Upward(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
			return pad;
		}

		bool Same(const XINPUT_GAMEPAD& a, const XINPUT_GAMEPAD& b)
		{
			return a.wButtons == b.wButtons && a.bLeftTrigger == b.bLeftTrigger && a.bRightTrigger == b.bRightTrigger
				&& a.sThumbLX == b.sThumbLX && a.sThumbLY == b.sThumbLY && a.sThumbRX == b.sThumbRX
				&& a.sThumbRY == b.sThumbRY;
		}

		void Rumble(PadSlot& slot)
		{
			SDL_GameControllerRumble(slot.controller, slot.vibration.wLeftMotorSpeed, slot.vibration.wRightMotorSpeed,
				RumbleMilliseconds);
			// Restarts the renewal clock, both for a new setting and for a renewal.
			slot.rumbleStart = SDL_GetTicks();
		}

		std::uint32_t GetState(const std::uint32_t user, XINPUT_STATE* state)
		{
			if (user >= XUSER_MAX_COUNT || state == nullptr)
			{
				return ERROR_BAD_ARGUMENTS;
			}
			std::lock_guard guard(g_lock);
			if (!g_loaded)
			{
				return ERROR_DEVICE_NOT_CONNECTED;
			}
			// Refreshes SDL's view of the pads without an event loop. It comes before Fill and
			// Read, which would otherwise see old attachment and button state.
			SDL_GameControllerUpdate();
			PadSlot& slot = g_slots[user];
			SDL_GameController* controller = Fill(slot);
			if (controller == nullptr)
			{
				return ERROR_DEVICE_NOT_CONNECTED;
			}
			const XINPUT_GAMEPAD pad = Read(controller);
			// A newly filled slot compares against an all-zero record, so an untouched pad stays
			// at packet 0 until something moves.
			if (!Same(pad, slot.last))
			{
				++slot.packetNumber;
				slot.last = pad;
			}
			// Stopped motors need no renewal. The unsigned difference survives the tick counter
			// wrapping: a start of 0xFFFFFF00 and a present 0x100 give 512.
			if ((slot.vibration.wLeftMotorSpeed || slot.vibration.wRightMotorSpeed)
				&& SDL_GetTicks() - slot.rumbleStart >= RenewAfterMilliseconds)
			{
				Rumble(slot);
			}
			state->dwPacketNumber = slot.packetNumber;
			state->Gamepad = pad;
			return ERROR_SUCCESS;
		}

		std::uint32_t SetState(const std::uint32_t user, XINPUT_VIBRATION* vibration)
		{
			if (user >= XUSER_MAX_COUNT || vibration == nullptr)
			{
				return ERROR_BAD_ARGUMENTS;
			}
			std::lock_guard guard(g_lock);
			if (!g_loaded)
			{
				return ERROR_DEVICE_NOT_CONNECTED;
			}
			PadSlot& slot = g_slots[user];
			// Fill must run before the vibration is stored, since it may close a lost controller
			// and clear the slot.
			if (Fill(slot) == nullptr)
			{
				return ERROR_DEVICE_NOT_CONNECTED;
			}
			// Kept in the slot because Rumble reads it from there, now and at each renewal.
			slot.vibration = *vibration;
			Rumble(slot);
			return ERROR_SUCCESS;
		}

		std::uint32_t GetCapabilities(const std::uint32_t user, std::uint32_t, XINPUT_CAPABILITIES* capabilities)
		{
			if (user >= XUSER_MAX_COUNT || capabilities == nullptr)
			{
				return ERROR_BAD_ARGUMENTS;
			}
			std::lock_guard guard(g_lock);
			if (!g_loaded)
			{
				return ERROR_DEVICE_NOT_CONNECTED;
			}
			SDL_GameController* controller = Fill(g_slots[user]);
			if (controller == nullptr)
			{
				return ERROR_DEVICE_NOT_CONNECTED;
			}
			*capabilities = XINPUT_CAPABILITIES{};
			capabilities->Type = XINPUT_DEVTYPE_GAMEPAD;
			capabilities->SubType = XINPUT_DEVSUBTYPE_GAMEPAD;
			// The sum of the button bits in XInput.hpp; 0x0400 and 0x0800 have no button.
			capabilities->Gamepad.wButtons = 0xF3FF;
			capabilities->Gamepad.bLeftTrigger = 0xFF;
			capabilities->Gamepad.bRightTrigger = 0xFF;
			// -1 sets all 16 bits, which reports full resolution.
			capabilities->Gamepad.sThumbLX = capabilities->Gamepad.sThumbLY = -1;
			capabilities->Gamepad.sThumbRX = capabilities->Gamepad.sThumbRY = -1;
			if (SDL_GameControllerHasRumble(controller))
			{
				capabilities->Vibration = { 0xFFFF, 0xFFFF };
			}
			return ERROR_SUCCESS;
		}
	}

	XInputLibrary LoadXInput()
	{
		std::lock_guard guard(g_lock);
		if (!g_loaded)
		{
			// On failure g_loaded stays false, so a later call tries again, and the caller gets a
			// null module.
			if (!sdl::StartSubsystems(SDL_INIT_GAMECONTROLLER))
			{
				return {};
			}
			g_loaded = true;
		}
		// The address of the slots merely serves as a non-null handle; FreeXInput tests it for
		// null and does not use it otherwise.
		return { &g_slots, &GetState, &SetState, &GetCapabilities };
	}

	void FreeXInput(void* module)
	{
		std::lock_guard guard(g_lock);
		if (module == nullptr || !g_loaded)
		{
			return;
		}
		// The controllers are closed while the subsystem that owns them is still running.
		for (PadSlot& slot : g_slots)
		{
			Close(slot);
		}
		sdl::StopSubsystems(SDL_INIT_GAMECONTROLLER);
		g_loaded = false;
	}
}
