// IOrvexSplash: the component interface for the splash window shown while the engine starts.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexSplash
	{
	public:
		// Closes the splash at once.
		virtual ~IOrvexSplash() = default;

		// Shows "engine/splash.png"; false when there is none or it cannot be shown.
		virtual bool show() = 0;

		// Draws the splash at the given opacity, serves one pending message, then sleeps sleepMs.
		virtual void setAlpha(int32 sleepMs, uint8 alpha) = 0;

		// Closes the splash; immediate skips the fade-out.
		virtual void close(bool immediate) = 0;
	};

	template <>
	IOrvexSplash* createComponent<IOrvexSplash>();
}
