// CAsset: named assets.
#include "engine/services/Asset.hpp"

namespace orx
{
	template <>
	IOrvexAsset* createComponent<IOrvexAsset>()
	{
		return new CAsset();
	}
}
