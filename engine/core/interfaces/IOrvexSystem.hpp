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

		// Sets the exit request, after which every update fails.
		virtual void exit() = 0;

		// One frame on the main thread; false when the loop should end.
		virtual bool update(bool waitKeyMode) = 0;

		// Window procedure: records exit events (bits of ExitEvent).
		virtual void postExitEvent(uint32 bits) = 0;

		virtual void setExitEventMask(uint32 mask) = 0;

		virtual uint32 getLastExitEvent() const = 0;

		// Closes the splash at once and destroys the main window.
		virtual void closeWindows() = 0;

		virtual uint32 getFrameCount() const = 0;
	};

	template <>
	IOrvexSystem* createComponent<IOrvexSystem>();
}
