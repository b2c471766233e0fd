// The desktop's keyboard and mouse state, built from SDL's events as they are pumped.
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
		// Mirrors keys, mouse buttons, focus, cursor and window positions into one Desktop as SDL
		// delivers events, and answers queries from that copy. StartInputWatch seeds the state and
		// registers Watch, which passes keyboard, mouse and window events to the On... handlers;
		// these write under the Desktop's lock. The queries take the same lock, and
		// GetKeyboardState also clears the latches. While g_injected is set it replaces the
		// Desktop for every query except GetMouseMovePoints. The injected object is not owned and
		// must outlive its use here.
		std::atomic<const InjectedUserInput*> g_injected{ nullptr };

		constexpr int HistorySize = 64;
		constexpr int OriginCount = 8;
		constexpr int ButtonCount = 5;
		constexpr std::uint8_t Down = 0x80;
		// Virtual-key codes of the left, right, middle, first and second extra buttons.
		constexpr std::uint8_t ButtonKeys[ButtonCount] = { 1, 2, 4, 5, 6 };

		struct WindowOrigin
		{
			SDL_Window* window = nullptr;
			Point origin;
		};

		// Written by the event watch on the pumping thread, read by the others; all under lock.
		struct Desktop
		{
			std::mutex lock;
			// By scancode, and by button: held now; went down since the last keyboard read.
			bool keyDown[SDL_NUM_SCANCODES] = {};
			bool keyLatched[SDL_NUM_SCANCODES] = {};
			bool buttonDown[ButtonCount] = {};
			bool buttonLatched[ButtonCount] = {};
			// Only compared by address, never dereferenced.
			SDL_Window* keyboardFocus = nullptr;
			// False before StartInputWatch and after StopInputWatch; keyboard and cursor reads
			// fail while it is false.
			bool tracking = false;
			Point cursor;
			// Client-area positions of the windows that sent events, the newest first.
			WindowOrigin origins[OriginCount];
			Point history[HistorySize];
			// The ring index the next move is written to, so the newest entry is the one before
			// it.
			int historyNext = 0;
			int historyCount = 0;
		};

		Desktop& TheDesktop()
		{
			// Built on first use; the language makes that initialisation thread-safe.
			static Desktop desktop;
			return desktop;
		}

		// The index among ButtonKeys of an SDL button, or -1.
		int ButtonSlot(const Uint8 button)
		{
			switch (button)
			{
			case SDL_BUTTON_LEFT: return 0;
			case SDL_BUTTON_RIGHT: return 1;
			case SDL_BUTTON_MIDDLE: return 2;
			case SDL_BUTTON_X1: return 3;
			case SDL_BUTTON_X2: return 4;
			default: return -1;
			}
		}

		// Under lock.
		void StoreOrigin(Desktop& desktop, SDL_Window* window, const Point& origin)
		{
			// A window not in the table takes the last place, which drops the entry unused for
			// longest once the table is full. With A, B, C stored, storing C again gives C, A, B,
			// while a new D gives D, A, B, C.
			int at = OriginCount - 1;
			for (int i = 0; i < OriginCount; ++i)
			{
				if (desktop.origins[i].window == window)
				{
					at = i;
					break;
				}
			}
			for (int i = at; i > 0; --i)
			{
				desktop.origins[i] = desktop.origins[i - 1];
			}
			desktop.origins[0] = { window, origin };
		}

		// Under lock; (0, 0) for a window never seen.
		Point OriginOf(const Desktop& desktop, const SDL_Window* window)
		{
			for (const WindowOrigin& entry : desktop.origins)
			{
				if (entry.window != nullptr && entry.window == window)
				{
					return entry.origin;
				}
			}
			return {};
		}

		// Under lock.
		void RecordMove(Desktop& desktop, const Point& screen)
		{
			desktop.history[desktop.historyNext] = screen;
			desktop.historyNext = (desktop.historyNext + 1) % HistorySize;
			// The count stops at 64; from then on each move overwrites the oldest one.
			if (desktop.historyCount < HistorySize)
			{
				++desktop.historyCount;
			}
		}

		// The window of an event and, asked on the pumping thread, its client position now.
		struct EventWindow
		{
			SDL_Window* window = nullptr;
			Point origin;
		};

		EventWindow WindowOf(const Uint32 windowID)
		{
			EventWindow result;
			// Without a window the origin stays (0, 0), so the event's coordinates are later taken
			// as screen coordinates unchanged.
			result.window = windowID != 0 ? SDL_GetWindowFromID(windowID) : nullptr;
			if (result.window)
			{
				SDL_GetWindowPosition(result.window, &result.origin.x, &result.origin.y);
			}
			return result;
		}

		void OnKey(Desktop& desktop, const SDL_KeyboardEvent& key)
		{
			const int scancode = key.keysym.scancode;
			// The scancode indexes the arrays below, so anything outside them is dropped.
			if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
			{
				return;
			}
			std::lock_guard guard(desktop.lock);
			desktop.keyDown[scancode] = key.type == SDL_KEYDOWN;
			if (key.type == SDL_KEYDOWN)
			{
				// Not cleared on key up: a press and release between two reads leaves keyDown
				// false but this true, and the next read still reports the key.
				desktop.keyLatched[scancode] = true;
			}
		}

		void OnButton(Desktop& desktop, const SDL_MouseButtonEvent& button)
		{
			// SDL is asked before the lock is taken, so readers do not wait on its window calls.
			const EventWindow at = WindowOf(button.windowID);
			const int slot = ButtonSlot(button.button);
			std::lock_guard guard(desktop.lock);
			if (at.window)
			{
				StoreOrigin(desktop, at.window, at.origin);
			}
			if (slot < 0)
			{
				return;
			}
			desktop.buttonDown[slot] = button.type == SDL_MOUSEBUTTONDOWN;
			if (button.type == SDL_MOUSEBUTTONDOWN)
			{
				desktop.buttonLatched[slot] = true;
			}
		}

		void OnMotion(Desktop& desktop, const SDL_MouseMotionEvent& motion)
		{
			const EventWindow at = WindowOf(motion.windowID);
			// Motion is relative to the client area: a window at (100, 50) with motion at (20, 30)
			// puts the cursor at (120, 80).
			const Point screen{ at.origin.x + motion.x, at.origin.y + motion.y };
			std::lock_guard guard(desktop.lock);
			if (at.window)
			{
				StoreOrigin(desktop, at.window, at.origin);
			}
			desktop.cursor = screen;
			RecordMove(desktop, screen);
		}

		void OnWindow(Desktop& desktop, const SDL_WindowEvent& event)
		{
			SDL_Window* window = SDL_GetWindowFromID(event.windowID);
			if (!window)
			{
				return;
			}
			std::lock_guard guard(desktop.lock);
			switch (event.event)
			{
			case SDL_WINDOWEVENT_MOVED:
				StoreOrigin(desktop, window, { event.data1, event.data2 });
				break;
			case SDL_WINDOWEVENT_FOCUS_GAINED:
				desktop.keyboardFocus = window;
				break;
			case SDL_WINDOWEVENT_FOCUS_LOST:
				// If another window's focus gain was handled first, keyboardFocus already names
				// that window, and this late loss must not clear it or the held keys.
				if (desktop.keyboardFocus == window)
				{
					// Keys are not reported to a window without focus.
					desktop.keyboardFocus = nullptr;
					std::memset(desktop.keyDown, 0, sizeof(desktop.keyDown));
					std::memset(desktop.keyLatched, 0, sizeof(desktop.keyLatched));
				}
				break;
			default:
				break;
			}
		}

		int SDLCALL Watch(void*, SDL_Event* event)
		{
			Desktop& desktop = TheDesktop();
			switch (event->type)
			{
			case SDL_KEYDOWN:
			case SDL_KEYUP:
				OnKey(desktop, event->key);
				break;
			case SDL_MOUSEBUTTONDOWN:
			case SDL_MOUSEBUTTONUP:
				OnButton(desktop, event->button);
				break;
			case SDL_MOUSEMOTION:
				OnMotion(desktop, event->motion);
				break;
			case SDL_WINDOWEVENT:
				OnWindow(desktop, event->window);
				break;
			default:
				break;
			}
			// SDL ignores the result of an event watch, so the events still reach the queue.
			return 0;
		}

		// SDL's own state now, on the thread that pumps the events.
		void Seed(Desktop& desktop, SDL_Window* window)
		{
			// Everything a previous run collected is cleared, so a restart shows no old taps,
			// positions or moves.
			std::memset(desktop.keyDown, 0, sizeof(desktop.keyDown));
			std::memset(desktop.keyLatched, 0, sizeof(desktop.keyLatched));
			std::memset(desktop.buttonDown, 0, sizeof(desktop.buttonDown));
			std::memset(desktop.buttonLatched, 0, sizeof(desktop.buttonLatched));
			desktop.keyboardFocus = nullptr;
			desktop.cursor = {};
			for (WindowOrigin& entry : desktop.origins)
			{
				entry = {};
			}
			desktop.historyNext = 0;
			desktop.historyCount = 0;
			// Without video the cleared state stands, and reads succeed with nothing held.
			if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
			{
				return;
			}
			int count = 0;
			const Uint8* keys = SDL_GetKeyboardState(&count);
			// Bounded by SDL's array as well as by keyDown.
			for (int scancode = 0; scancode < count && scancode < SDL_NUM_SCANCODES; ++scancode)
			{
				desktop.keyDown[scancode] = keys[scancode] != 0;
			}
			desktop.keyboardFocus = SDL_GetKeyboardFocus();
			if (window)
			{
				Point origin;
				SDL_GetWindowPosition(window, &origin.x, &origin.y);
				StoreOrigin(desktop, window, origin);
			}
			int x = 0, y = 0;
			const Uint32 buttons = SDL_GetMouseState(&x, &y);
			// The SDL button numbers run from 1 to 5 without gaps, but have middle before right,
			// so ButtonSlot translates them.
			for (Uint8 button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button)
			{
				desktop.buttonDown[ButtonSlot(button)] = (buttons & SDL_BUTTON(button)) != 0;
			}
			// SDL_GetMouseState is relative to the window with mouse focus, so that window's
			// origin is added. With no such window, the global position is used instead.
			if (SDL_Window* under = SDL_GetMouseFocus())
			{
				Point origin;
				SDL_GetWindowPosition(under, &origin.x, &origin.y);
				StoreOrigin(desktop, under, origin);
				desktop.cursor = { origin.x + x, origin.y + y };
			}
			else
			{
				SDL_GetGlobalMouseState(&desktop.cursor.x, &desktop.cursor.y);
			}
		}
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
		Desktop& desktop = TheDesktop();
		std::lock_guard guard(desktop.lock);
		// Without the null test, a null handle would match the null focus and count as foreground.
		return window != nullptr && desktop.keyboardFocus == static_cast<SDL_Window*>(window);
	}

	bool GetKeyboardState(std::uint8_t (&state)[256])
	{
		if (const InjectedUserInput* injected = g_injected.load())
		{
			if (injected->keyboardReadFails)
			{
				return false;
			}
			// Copied as they are: codes 16, 17 and 18 are not derived from the sided keys here.
			std::memcpy(state, injected->keys, sizeof(state));
			return true;
		}
		// Cleared before the tracking test, so a read that fails for lack of tracking leaves all
		// zeros.
		std::memset(state, 0, sizeof(state));
		Desktop& desktop = TheDesktop();
		// Held from the merge through the clearing of the latches, so a press arriving meanwhile
		// cannot be wiped unseen.
		std::lock_guard guard(desktop.lock);
		if (!desktop.tracking)
		{
			return false;
		}
		for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
		{
			if (desktop.keyDown[scancode] || desktop.keyLatched[scancode])
			{
				// Code 0 marks a key without a virtual-key code and is skipped.
				if (const std::uint8_t key = VirtualKeyFromScancode(scancode))
				{
					state[key] = Down;
				}
			}
		}
		for (int slot = 0; slot < ButtonCount; ++slot)
		{
			if (desktop.buttonDown[slot] || desktop.buttonLatched[slot])
			{
				state[ButtonKeys[slot]] = Down;
			}
		}
		// Taps are shown once.
		std::memset(desktop.keyLatched, 0, sizeof(desktop.keyLatched));
		std::memset(desktop.buttonLatched, 0, sizeof(desktop.buttonLatched));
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
		Desktop& desktop = TheDesktop();
		std::lock_guard guard(desktop.lock);
		if (!desktop.tracking)
		{
			return false;
		}
		pos = desktop.cursor;
		return true;
	}

	Point ScreenToClient(const WindowHandle window, const Point& screen)
	{
		if (const InjectedUserInput* injected = g_injected.load())
		{
			return screen - injected->clientOrigin;
		}
		Desktop& desktop = TheDesktop();
		std::lock_guard guard(desktop.lock);
		// For a window never seen the origin is (0, 0), so the point comes back unchanged.
		return screen - OriginOf(desktop, static_cast<SDL_Window*>(window));
	}

	int GetMouseMovePoints(const Point& current, Point* points, const int count)
	{
		Desktop& desktop = TheDesktop();
		std::lock_guard guard(desktop.lock);
		const auto at = [&](const int age) {
			// Adding HistorySize keeps the left side of % from going negative: with historyNext 0
			// and age 0 the index is 63.
			return desktop.history[(desktop.historyNext - 1 - age + HistorySize) % HistorySize];
		};
		for (int age = 0; age < desktop.historyCount; ++age)
		{
			if (at(age) != current)
			{
				continue;
			}
			int written = 0;
			// Continues from the match towards older points. With C, B, A stored newest first,
			// current B and count 8 write B, A and return 2.
			for (int back = age; back < desktop.historyCount && written < count; ++back)
			{
				points[written++] = at(back);
			}
			return written;
		}
		return -1;
	}

	void StartInputWatch(const WindowHandle window)
	{
		// Removed first so that a restart does not register the watch twice, and no event reaches
		// it while the state is being seeded.
		SDL_DelEventWatch(&Watch, nullptr);
		{
			Desktop& desktop = TheDesktop();
			std::lock_guard guard(desktop.lock);
			Seed(desktop, static_cast<SDL_Window*>(window));
			desktop.tracking = true;
		}
		SDL_AddEventWatch(&Watch, nullptr);
	}

	void StopInputWatch()
	{
		SDL_DelEventWatch(&Watch, nullptr);
		Desktop& desktop = TheDesktop();
		std::lock_guard guard(desktop.lock);
		// The rest of the state is kept, so focus, window origins and move history still answer
		// with their last values.
		desktop.tracking = false;
	}

	void InjectUserInput(const InjectedUserInput* injected)
	{
		g_injected.store(injected);
	}
}
