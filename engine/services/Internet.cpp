// CInternet: HTTP download and browser launch.
#include "engine/services/Internet.hpp"

namespace orx
{
	template <>
	IOrvexInternet* createComponent<IOrvexInternet>()
	{
		return new CInternet();
	}
}
