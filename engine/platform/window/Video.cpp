// SDL video start-up and display queries.
#include "engine/platform/window/Video.hpp"
#include <algorithm>
#include <SDL.h>
#include "engine/platform/sdl/Subsystems.hpp"
#include "engine/platform/window/CallQueue.hpp"
#include "engine/platform/window/MainWindow.hpp"
#include "engine/platform/window/SplashWindow.hpp"

namespace orx::platform::window
{
	namespace
	{
		bool g_started = false;
	}

	bool InitVideo()
	{
		if (g_started)
		{
			return true;
		}
		// The engine keeps running when its window loses focus, and the screen saver stays off.
		SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
		SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
		// Closing the last window is the close button only, never a quit.
		SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
		// The splash's window surface must stay in software: an accelerated one would bring a
		// second GL context and take the engine's off this thread.
		SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
		if (!sdl::StartSubsystems(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
		{
			return false;
		}
		g_started = true;
		detail::MarkPrimaryThread();
		return true;
	}

	void ReleaseThreadState()
	{
		SDL_TLSCleanup();
	}

	bool IsVideoStarted()
	{
		return g_started;
	}

	void ShutdownVideo()
	{
		if (!g_started)
		{
			return;
		}
		detail::ClearPrimaryThread();
		detail::ReleaseSplashWindow();
		detail::ReleaseMainWindow();
		sdl::StopSubsystems(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
		g_started = false;
	}

	const char* LastVideoError()
	{
		return SDL_GetError();
	}

	ScreenRect DisplayBounds()
	{
		ScreenRect result;
		detail::RunOnPrimary([&] {
			SDL_Rect r{};
			if (g_started && SDL_GetDisplayBounds(0, &r) == 0)
			{
				result = { r.x, r.y, r.w, r.h };
			}
		});
		return result;
	}

	ScreenRect DisplayWorkArea()
	{
		ScreenRect result;
		detail::RunOnPrimary([&] {
			SDL_Rect r{};
			if (g_started && SDL_GetDisplayUsableBounds(0, &r) == 0)
			{
				result = { r.x, r.y, r.w, r.h };
			}
			else if (g_started && SDL_GetDisplayBounds(0, &r) == 0)
			{
				result = { r.x, r.y, r.w, r.h };
			}
		});
		return result;
	}

	std::vector<ScreenSize> DisplayModes()
	{
		std::vector<ScreenSize> result;
		detail::RunOnPrimary([&] {
			if (!g_started)
			{
				return;
			}
			const int count = SDL_GetNumDisplayModes(0);
			for (int i = 0; i < count; ++i)
			{
				SDL_DisplayMode mode{};
				if (SDL_GetDisplayMode(0, i, &mode) != 0)
				{
					continue;
				}
				const ScreenSize size{ mode.w, mode.h };
				const bool seen = std::any_of(result.begin(), result.end(),
					[&](const ScreenSize& s) { return s.w == size.w && s.h == size.h; });
				if (!seen)
				{
					result.push_back(size);
				}
			}
		});
		return result;
	}
}
