// The process entry: the primary thread, the main thread and the primary loop.
#pragma once
#include "engine/base/Types.hpp"

namespace orx
{
	using ApplicationMain = void (*)();

	// Runs the whole engine with applicationMain on the main thread; the process exit code
	// (0, or -1 when start-up failed).
	int32 RunEngine(ApplicationMain applicationMain);

	namespace detail
	{
		// Serves one Notifier request on the primary thread.
		void DispatchNotifierRequest();
	}
}
