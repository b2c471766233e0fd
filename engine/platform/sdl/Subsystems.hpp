// SDL's subsystems started and stopped one call at a time: SDL counts them without a lock, and
// the audio device opens on a thread of its own while the primary thread starts input.
#pragma once
#include <cstdint>

namespace orx::platform::sdl
{
	// SDL_InitSubSystem under the lock; true when the subsystems are up.
	bool StartSubsystems(std::uint32_t flags);

	// SDL_QuitSubSystem under the lock.
	void StopSubsystems(std::uint32_t flags);
}
