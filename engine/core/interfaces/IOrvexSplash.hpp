// IOrvexSplash: the component interface for the splash window.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexSplash
	{
	public:
		virtual ~IOrvexSplash() = default;

		virtual bool show() = 0;

		// Closes the splash; immediate skips the fade-out.
		virtual void close(bool immediate) = 0;
	};

	template <>
	IOrvexSplash* createComponent<IOrvexSplash>();
}
