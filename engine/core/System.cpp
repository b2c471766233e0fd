// CSystem: start-up, the per-frame update and exit events.
#include "engine/core/System.hpp"

namespace orx
{
	template <>
	IOrvexSystem* createComponent<IOrvexSystem>()
	{
		return new CSystem();
	}
}
