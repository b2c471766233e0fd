// Keeping the mouse cursor inside a rectangle of a window, through SDL's mouse rectangle set on
// the primary thread, which owns the window.
#include "engine/platform/window/CursorClip.hpp"
#include <SDL.h>
#include "engine/platform/window/CallQueue.hpp"

namespace orx::platform::window
{
	namespace
	{
		// Only touched by the thread that builds frames.
		void* g_clippedWindow = nullptr;
		SDL_Rect g_clip{};

		void SetMouseRect(void* window, const SDL_Rect* rect)
		{
			detail::RunOnPrimary([window, rect] {
				if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
				{
					// A window manager may refuse; the frame goes on regardless.
					SDL_SetWindowMouseRect(static_cast<SDL_Window*>(window), rect);
				}
			});
		}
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
		SetMouseRect(window, &rect);
	}

	void ReleaseCursorClip()
	{
		if (!g_clippedWindow)
		{
			return;
		}
		SetMouseRect(g_clippedWindow, nullptr);
		g_clippedWindow = nullptr;
		g_clip = {};
	}
}
