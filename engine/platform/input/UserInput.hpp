// The keyboard state, foreground window, cursor and mouse-move history of the desktop, shaped like
// the User32 calls the input component makes, over SDL's keyboard and mouse state.
#pragma once
#include <cstdint>
#include "engine/base/Point.hpp"

namespace orx::platform::input
{
	// The main window: its SDL_Window.
	using WindowHandle = void*;

	// SDL's keyboard and mouse state belong to the whole process, so there is nothing to attach;
	// true (the injected state can make it fail).
	bool AttachThreadInput(WindowHandle window);

	// Whether the window has the keyboard focus.
	bool IsForegroundWindow(WindowHandle window);

	// Every virtual-key code's byte, bit 7 set while the key is down; mouse buttons at codes 1, 2,
	// 4, 5 and 6; 16, 17 and 18 for either Shift, Control and Alt key.
	bool GetKeyboardState(std::uint8_t (&state)[256]);

	// The cursor in screen coordinates.
	bool GetCursorPos(Point& pos);

	// A screen point in the client coordinates of the window.
	Point ScreenToClient(WindowHandle window, const Point& screen);

	// The move history: the points that led to current, newest first, starting with current itself
	// (its latest occurrence). The number written (at most count), or -1 when current is not in the
	// history.
	int GetMouseMovePoints(const Point& current, Point* points, int count);

	// Starts (again) recording mouse motion events into the history; StopMouseMoveHistory ends it.
	void StartMouseMoveHistory();

	void StopMouseMoveHistory();

	// Appends one screen point to the history (the motion event watch calls it).
	void RecordMouseMovePoint(const Point& screen);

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
