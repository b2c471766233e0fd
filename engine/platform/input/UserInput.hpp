// The keyboard state, foreground window, cursor and mouse-move history of the desktop, shaped like
// the User32 calls the input component makes. The state is built from the events on the thread
// that pumps them (an SDL event watch); other threads read copies of it taken under a lock and
// never touch SDL's own keyboard, mouse or window state.
#pragma once
#include <cstdint>
#include "engine/base/Point.hpp"

namespace orx::platform::input
{
	// The main window: its SDL_Window.
	using WindowHandle = void*;

	// The state belongs to the whole process, so there is nothing to attach; true (the injected
	// state can make it fail).
	bool AttachThreadInput(WindowHandle window);

	// Whether the window has the keyboard focus.
	bool IsForegroundWindow(WindowHandle window);

	// Every virtual-key code's byte, bit 7 set while the key is down; mouse buttons at codes 1, 2,
	// 4, 5 and 6; 16, 17 and 18 for either Shift, Control and Alt key. A key or button that went
	// down since the previous read shows as down in this read even when it is already up again,
	// so a tap shorter than a frame is seen once.
	bool GetKeyboardState(std::uint8_t (&state)[256]);

	// The cursor in screen coordinates, from the last mouse event of a window.
	bool GetCursorPos(Point& pos);

	// A screen point in the client coordinates of the window.
	Point ScreenToClient(WindowHandle window, const Point& screen);

	// The move history: the points that led to current, newest first, starting with current itself
	// (its latest occurrence). The number written (at most count), or -1 when current is not in the
	// history.
	int GetMouseMovePoints(const Point& current, Point* points, int count);

	// Starts (again) building the state from the events, seeded from SDL's state when video runs,
	// with an empty move history. On the thread that pumps the events; window is the one whose
	// position is known from the start. StopInputWatch ends it.
	void StartInputWatch(WindowHandle window);

	void StopInputWatch();

	// Test seam: while set, the keyboard, focus, cursor and window origin come from here.
	struct InjectedUserInput
	{
		std::uint8_t keys[256] = {}; // bit 7 = down
		bool keyboardReadFails = false;
		bool attachFails = false;
		bool foreground = true;
		Point cursor; // screen coordinates
		Point clientOrigin; // screen position of the client area's top-left corner
	};

	// nullptr returns to the real desktop.
	void InjectUserInput(const InjectedUserInput* injected);
}
