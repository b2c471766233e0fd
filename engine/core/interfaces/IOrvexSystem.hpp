// IOrvexSystem: the component interface for start-up, the per-frame update and exit events.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexSystem
	{
	public:
		virtual ~IOrvexSystem() = default;

		// Starts the engine on the primary thread; false when any step failed.
		virtual bool init() = 0;

		// One frame on the main thread; false when a watched exit event fired.
		virtual bool update() = 0;

		// Records an exit event (bits of ExitEvent).
		virtual void postExitEvent(uint32 event) = 0;

		// Closes the splash at once and destroys the main window.
		virtual void closeWindows() = 0;
	};

	template <>
	IOrvexSystem* createComponent<IOrvexSystem>();
}
