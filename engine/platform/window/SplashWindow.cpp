// The splash over SDL: a borderless window whose window surface is filled once by blitting the
// picture over a dark background (the window has no alpha channel of its own).
#include "engine/platform/window/SplashWindow.hpp"
#include <atomic>
#include <SDL.h>
#include "engine/platform/window/CallQueue.hpp"

namespace orx::platform::window
{
	namespace
	{
		// Non-null exactly while a splash is open. g_picture may still be null then, if its
		// surface could not be made, and Paint shows the plain background.
		SDL_Window* g_splash = nullptr;
		// Kept so that the window can be painted again when it is exposed.
		SDL_Surface* g_picture = nullptr;
		std::atomic<SplashOpacityRecorder> g_opacityRecorder{ nullptr };

		// Needs an open splash; the callers check g_splash first.
		void Paint()
		{
			// Fetched again for each paint, because SDL may invalidate a window surface when the
			// window changes.
			SDL_Surface* target = SDL_GetWindowSurface(g_splash);
			if (!target)
			{
				return;
			}
			SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 64, 64, 64));
			if (g_picture)
			{
				// Blends by the picture's alpha: a white pixel with alpha 128 over the grey of 64
				// comes out at about 160.
				SDL_BlitSurface(g_picture, nullptr, target, nullptr);
			}
			SDL_UpdateWindowSurface(g_splash);
		}
	}

	bool OpenSplashWindow(const std::uint8_t* rgba, const std::int32_t width, const std::int32_t height)
	{
		bool opened = false;
		detail::RunOnPrimary([&] {
			// A second open does not replace the first splash; it returns false and leaves it
			// showing.
			if (g_splash || SDL_WasInit(SDL_INIT_VIDEO) == 0 || width <= 0 || height <= 0)
			{
				return;
			}
			g_splash = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
				SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN);
			if (!g_splash)
			{
				return;
			}
			g_picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
			if (g_picture)
			{
				for (std::int32_t y = 0; y < height; ++y)
				{
					// Copied row by row because the surface's pitch may be larger than width * 4,
					// while the source rows are packed. The source offset is computed in size_t so
					// that it does not overflow 32 bits.
					SDL_memcpy(static_cast<std::uint8_t*>(g_picture->pixels) + y * g_picture->pitch,
						rgba + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
				}
				SDL_SetSurfaceBlendMode(g_picture, SDL_BLENDMODE_BLEND);
			}
			// Set while the window is still hidden, so it first appears almost transparent, at
			// about 0.08.
			SDL_SetWindowOpacity(g_splash, 20 / 255.0f);
			SDL_ShowWindow(g_splash);
			Paint();
			opened = true;
		});
		return opened;
	}

	bool IsSplashWindowOpen()
	{
		return g_splash != nullptr;
	}

	void SetSplashOpacity(const std::uint8_t alpha)
	{
		detail::RunOnPrimary([&] {
			if (g_splash)
			{
				SDL_SetWindowOpacity(g_splash, alpha / 255.0f);
				// The recorder runs on the primary thread and gets the value even if SDL could not
				// apply it; without an open splash it is not called.
				if (const SplashOpacityRecorder recorder = g_opacityRecorder.load())
				{
					recorder(alpha);
				}
			}
		});
	}

	void CloseSplashWindow()
	{
		detail::RunOnPrimary([] { detail::ReleaseSplashWindow(); });
	}

	void SetSplashOpacityRecorder(const SplashOpacityRecorder recorder)
	{
		g_opacityRecorder.store(recorder);
	}

	namespace detail
	{
		void RepaintSplash(const std::uint32_t windowID)
		{
			// The id is compared so that exposing another window does not repaint the splash.
			if (g_splash && SDL_GetWindowID(g_splash) == windowID)
			{
				Paint();
			}
		}

		void ReleaseSplashWindow()
		{
			if (g_splash)
			{
				SDL_DestroyWindow(g_splash);
				g_splash = nullptr;
			}
			if (g_picture)
			{
				SDL_FreeSurface(g_picture);
				g_picture = nullptr;
			}
		}
	}
}
