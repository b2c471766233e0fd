// CARMarker: AR-marker detection.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexARMarker.hpp"

namespace orx
{
	class CARMarker final : public IOrvexARMarker
	{
	public:
		bool init() override { return true; }
	};
}
