// Keeping the mouse cursor inside a rectangle of a window.
#pragma once

namespace orx::platform::window
{
	// Confines the cursor to (0, 0, width, height) of the window (an SDL_Window*). The window
	// system is only asked, on the primary thread, when the rectangle or the window changes, so
	// calling it every frame costs nothing.
	void ClipCursorToClient(void* window, int width, int height);

	// Lets the cursor go again when it was clipped; nothing otherwise.
	void ReleaseCursorClip();
}
