// The engine's own window icon, drawn in code (the program file carries no icon resource here).
#pragma once

struct SDL_Surface;

namespace orx::platform::window::detail
{
	// A 32 x 32 RGBA surface the caller frees; nullptr when SDL cannot make one.
	SDL_Surface* CreateDefaultIcon();
}
