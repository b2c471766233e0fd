// Events made as SDL delivers them for the main window, and their delivery through the pump.
#pragma once
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/MainWindow.hpp"

namespace orx::test
{
	struct WindowEvents
	{
		// Pushes an event as SDL would deliver it, then pumps as the primary loop does.
		static void Deliver(SDL_Event event)
		{
			// SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative
			// value on error, so a filtered event fails too. A failed assertion leaves this
			// function, not the calling test.
			ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
			platform::window::PumpMessages();
		}

		static SDL_Event WindowEvent(const Uint8 kind, const Sint32 data1 = 0, const Sint32 data2 = 0)
		{
			SDL_Event event{};
			event.type = SDL_WINDOWEVENT;
			// The id is read while the event is being built, so the main window must exist by
			// then.
			event.window.windowID = platform::window::MainWindowID();
			event.window.event = kind;
			event.window.data1 = data1;
			event.window.data2 = data2;
			return event;
		}

		static SDL_Event KeyDown(const SDL_Keycode key, const Uint16 mod = KMOD_NONE)
		{
			SDL_Event event{};
			event.type = SDL_KEYDOWN;
			event.key.windowID = platform::window::MainWindowID();
			event.key.state = SDL_PRESSED;
			event.key.keysym.sym = key;
			event.key.keysym.mod = mod;
			// The scancode is looked up from the key, so both fields describe the same key under
			// the current layout.
			event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
			return event;
		}

		static SDL_Event ButtonDown(const Uint8 button)
		{
			SDL_Event event{};
			event.type = SDL_MOUSEBUTTONDOWN;
			event.button.windowID = platform::window::MainWindowID();
			event.button.button = button;
			event.button.state = SDL_PRESSED;
			event.button.clicks = 1;
			return event;
		}

		static SDL_Event Drop(const Uint32 type, const char* file = nullptr, Uint32 windowID = 0)
		{
			SDL_Event event{};
			event.type = type;
			// SDL's contract has the receiver release the name of a dropped file with SDL_free, so
			// it needs SDL's own allocator rather than a pointer to a literal.
			event.drop.file = file ? SDL_strdup(file) : nullptr;
			// Zero selects the main window.
			event.drop.windowID = windowID ? windowID : platform::window::MainWindowID();
			return event;
		}
	};
}
