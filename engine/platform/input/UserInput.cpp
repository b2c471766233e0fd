// The desktop's keyboard and mouse state over SDL.
#include "engine/platform/input/UserInput.hpp"
#include <atomic>
#include <cstring>
#include <mutex>
#include <SDL.h>
#include "engine/platform/input/VirtualKeys.hpp"

namespace orx::platform::input
{
	namespace
	{
		std::atomic<const InjectedUserInput*> g_injected{ nullptr };

		constexpr int HistorySize = 64;

		struct MoveHistory
		{
			std::mutex lock;
			Point points[HistorySize];
			int next = 0;
			int count = 0;
		};

		MoveHistory& History()
		{
			static MoveHistory history;
			return history;
		}

		int SDLCALL WatchMotion(void*, SDL_Event* event)
		{
			if (event->type == SDL_MOUSEMOTION)
			{
				int wx = 0, wy = 0;
				if (SDL_Window* window = SDL_GetWindowFromID(event->motion.windowID))
				{
					SDL_GetWindowPosition(window, &wx, &wy);
				}
				RecordMouseMovePoint({ wx + event->motion.x, wy + event->motion.y });
			}
			return 0;
		}

		constexpr std::uint8_t Down = 0x80;
	}

	bool AttachThreadInput(WindowHandle)
	{
		if (const InjectedUserInput* injected = g_injected.load())
		{
			return !injected->attachFails;
		}
		return true;
	}

	bool IsForegroundWindow(const WindowHandle window)
	{
		if (const InjectedUserInput* injected = g_injected.load())
		{
			return injected->foreground;
		}
		if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0)
		{
			return false;
		}
		return SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(window);
	}

	bool GetKeyboardState(std::uint8_t (&state)[256])
	{
		if (const InjectedUserInput* injected = g_injected.load())
		{
			if (injected->keyboardReadFails)
			{
				return false;
			}
			std::memcpy(state, injected->keys, sizeof(state));
			return true;
		}
		std::memset(state, 0, sizeof(state));
		if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
		{
			return false;
		}
		int count = 0;
		const Uint8* keys = SDL_GetKeyboardState(&count);
		for (int scancode = 0; scancode < count; ++scancode)
		{
			if (keys[scancode])
			{
				if (const std::uint8_t key = VirtualKeyFromScancode(scancode))
				{
					state[key] = Down;
				}
			}
		}
		const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
		const struct { Uint32 mask; std::uint8_t key; } mouseButtons[] = {
			{ SDL_BUTTON_LMASK, 1 }, { SDL_BUTTON_RMASK, 2 }, { SDL_BUTTON_MMASK, 4 },
			{ SDL_BUTTON_X1MASK, 5 }, { SDL_BUTTON_X2MASK, 6 },
		};
		for (const auto& button : mouseButtons)
		{
			if (buttons & button.mask)
			{
				state[button.key] = Down;
			}
		}
		// The side-independent Shift, Control and Alt keys.
		state[16] = state[160] | state[161];
		state[17] = state[162] | state[163];
		state[18] = state[164] | state[165];
		return true;
	}

	bool GetCursorPos(Point& pos)
	{
		if (const InjectedUserInput* injected = g_injected.load())
		{
			pos = injected->cursor;
			return true;
		}
		if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
		{
			return false;
		}
		int x = 0, y = 0;
		SDL_GetGlobalMouseState(&x, &y);
		pos = { x, y };
		return true;
	}

	Point ScreenToClient(const WindowHandle window, const Point& screen)
	{
		if (const InjectedUserInput* injected = g_injected.load())
		{
			return screen - injected->clientOrigin;
		}
		int wx = 0, wy = 0;
		if (window != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)
		{
			SDL_GetWindowPosition(static_cast<SDL_Window*>(window), &wx, &wy);
		}
		return { screen.x - wx, screen.y - wy };
	}

	int GetMouseMovePoints(const Point& current, Point* points, const int count)
	{
		MoveHistory& history = History();
		std::lock_guard guard(history.lock);
		for (int age = 0; age < history.count; ++age)
		{
			const int index = (history.next - 1 - age + HistorySize) % HistorySize;
			if (history.points[index] != current)
			{
				continue;
			}
			int written = 0;
			for (int back = age; back < history.count && written < count; ++back)
			{
				points[written++] = history.points[(history.next - 1 - back + HistorySize) % HistorySize];
			}
			return written;
		}
		return -1;
	}

	void StartMouseMoveHistory()
	{
		{
			MoveHistory& history = History();
			std::lock_guard guard(history.lock);
			history.next = 0;
			history.count = 0;
		}
		SDL_DelEventWatch(&WatchMotion, nullptr);
		SDL_AddEventWatch(&WatchMotion, nullptr);
	}

	void StopMouseMoveHistory()
	{
		SDL_DelEventWatch(&WatchMotion, nullptr);
	}

	void RecordMouseMovePoint(const Point& screen)
	{
		MoveHistory& history = History();
		std::lock_guard guard(history.lock);
		history.points[history.next] = screen;
		history.next = (history.next + 1) % HistorySize;
		if (history.count < HistorySize)
		{
			++history.count;
		}
	}

	void InjectUserInput(const InjectedUserInput* injected)
	{
		g_injected.store(injected);
	}
}
