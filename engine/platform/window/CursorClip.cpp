// Keeping the mouse cursor inside a rectangle of a window, through SDL's mouse rectangle.
#include "engine/platform/window/CursorClip.hpp"
#include <SDL.h>

namespace orx::platform::window
{
	namespace
	{
		void* g_clippedWindow = nullptr;
		SDL_Rect g_clip{};
	}

	void ClipCursorToClient(void* window, const int width, const int height)
	{
		if (!window)
		{
			return;
		}
		const SDL_Rect rect{ 0, 0, width, height };
		if (window == g_clippedWindow && rect.w == g_clip.w && rect.h == g_clip.h)
		{
			return;
		}
		g_clippedWindow = window;
		g_clip = rect;
		// A window manager may refuse; the frame goes on regardless.
		SDL_SetWindowMouseRect(static_cast<SDL_Window*>(window), &rect);
	}
}
