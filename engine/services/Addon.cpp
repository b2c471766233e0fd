// CAddon: add-ons.
#include "engine/services/Addon.hpp"

namespace orx
{
	template <>
	IOrvexAddon* createComponent<IOrvexAddon>()
	{
		return new CAddon();
	}
}
