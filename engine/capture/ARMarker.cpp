// CARMarker: AR-marker detection.
#include "engine/capture/ARMarker.hpp"

namespace orx
{
	template <>
	IOrvexARMarker* createComponent<IOrvexARMarker>()
	{
		return new CARMarker();
	}
}
