// CSplash: the splash window.
#include "engine/core/Splash.hpp"

namespace orx
{
	template <>
	IOrvexSplash* createComponent<IOrvexSplash>()
	{
		return new CSplash();
	}
}
