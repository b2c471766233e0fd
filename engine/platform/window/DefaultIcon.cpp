// A soft glowing disc on transparency: the engine's default window icon.
#include "engine/platform/window/DefaultIcon.hpp"
#include <algorithm>
#include <cmath>
#include <SDL.h>

namespace orx::platform::window::detail
{
	// Draws a 32 x 32 disc whose colour and opacity fall off with the distance from the centre.
	// Rows are stepped by the surface's pitch, as they may be padded.
	SDL_Surface* CreateDefaultIcon()
	{
		constexpr int Size = 32;
		SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_RGBA32);
		if (!surface)
		{
			return nullptr;
		}
		auto* pixels = static_cast<Uint8*>(surface->pixels);
		for (int y = 0; y < Size; ++y)
		{
			for (int x = 0; x < Size; ++x)
			{
				// Pixel centres map into -1 to 1: x = 0 gives -0.96875, x = 31 gives 0.96875.
				const double dx = (x + 0.5 - Size / 2.0) / (Size / 2.0);
				const double dy = (y + 0.5 - Size / 2.0) / (Size / 2.0);
				const double d = std::sqrt(dx * dx + dy * dy);
				const double glow = std::clamp(1.0 - d, 0.0, 1.0);
				Uint8* p = pixels + y * surface->pitch + x * 4;
				p[0] = static_cast<Uint8>(80 + 175 * glow);
				p[1] = static_cast<Uint8>(200 + 55 * glow);
				p[2] = static_cast<Uint8>(120 + 135 * glow);
				// The square root keeps the rim visible: glow 0.25 gives alpha 127, not 63.
				p[3] = static_cast<Uint8>(255 * std::sqrt(glow));
			}
		}
		return surface;
	}
}
