// The primary thread's message pump over SDL events.
#include "engine/platform/window/Events.hpp"
#include <SDL.h>

namespace orx::platform::window
{
	namespace
	{
		EventHandler g_handler = nullptr;
	}

	bool PumpMessages()
	{
		if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
		{
			return true;
		}
		SDL_Event event;
		while (SDL_PollEvent(&event))
		{
			if (event.type == SDL_QUIT)
			{
				return false;
			}
			if (g_handler)
			{
				g_handler(&event);
			}
		}
		return true;
	}

	void SetEventHandler(const EventHandler handler)
	{
		g_handler = handler;
	}
}
