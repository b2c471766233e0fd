// Keeping the mouse cursor inside a rectangle of a window.
#pragma once

namespace orx::platform::window
{
	// Confines the cursor to (0, 0, width, height) of the window (an SDL_Window*); the window
	// system is only asked again when the rectangle or the window changes.
	void ClipCursorToClient(void* window, int width, int height);
}
