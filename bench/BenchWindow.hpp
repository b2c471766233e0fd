// The window a frame benchmark draws in: headless unless a display is asked for, the runtime
// folder entered, message boxes kept silent, SDL video started and a GL 3.3 core window made;
// all of it undone when the object goes.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <SDL.h>
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace bench
{
	class BenchWindow
	{
	public:
		// shown: present resolves, blits and swaps as in the game (a hidden window skips it).
		BenchWindow(const std::string& runDir, const char* title, const int width, const int height, const bool shown)
		{
			setenv("SDL_VIDEODRIVER", "offscreen", 0);
			setenv("SDL_AUDIODRIVER", "dummy", 0);
			if (chdir(runDir.c_str()) != 0)
			{
				std::fprintf(stderr, "cannot enter %s\n", runDir.c_str());
				return;
			}
			orx::platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
			if (SDL_Init(SDL_INIT_VIDEO) != 0)
			{
				std::fprintf(stderr, "SDL did not start: %s\n", SDL_GetError());
				return;
			}
			m_sdl = true;
			orx::platform::gpu::SetContextAttributes();
			m_window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | (shown ? 0 : SDL_WINDOW_HIDDEN));
			if (!m_window)
			{
				std::fprintf(stderr, "no window: %s\n", SDL_GetError());
			}
		}

		~BenchWindow()
		{
			if (m_window)
			{
				SDL_DestroyWindow(m_window);
			}
			if (m_sdl)
			{
				SDL_Quit();
			}
			orx::platform::window::SetMessageBoxRecorder(nullptr);
		}

		BenchWindow(const BenchWindow&) = delete;
		BenchWindow& operator=(const BenchWindow&) = delete;

		SDL_Window* window() const { return m_window; }

	private:
		SDL_Window* m_window = nullptr;
		bool m_sdl = false;
	};
}
