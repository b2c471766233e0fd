// The primary thread's message pump over SDL events.
#pragma once

namespace orx::platform::window
{
	// Drains the pending events, handing each to the installed handler.
	// False when a quit event was taken (it is not handed on).
	bool PumpMessages();

	// The window procedure: receives each event (an SDL_Event) on the primary thread.
	using EventHandler = void (*)(const void* sdlEvent);

	void SetEventHandler(EventHandler handler);
}
