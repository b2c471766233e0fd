// SDL subsystem starts and stops behind one lock.
#include "engine/platform/sdl/Subsystems.hpp"
#include <mutex>
#include <SDL.h>

namespace orx::platform::sdl
{
	namespace
	{
		// Serialises SDL subsystem starts and stops through one mutex. Being a function-local
		// static, it is built on first use, whichever thread comes first.
		std::mutex& SubsystemLock()
		{
			static std::mutex lock;
			return lock;
		}
	}

	bool StartSubsystems(const std::uint32_t flags)
	{
		std::lock_guard guard(SubsystemLock());
		return SDL_InitSubSystem(flags) == 0;
	}

	void StopSubsystems(const std::uint32_t flags)
	{
		std::lock_guard guard(SubsystemLock());
		SDL_QuitSubSystem(flags);
	}
}
