// CConfig: the configuration file "engine/config.ini".
#include "engine/core/Config.hpp"

namespace orx
{
	template <>
	IOrvexConfig* createComponent<IOrvexConfig>()
	{
		return new CConfig();
	}
}
