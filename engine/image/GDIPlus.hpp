// CGDIPlus: GIF and TIFF files.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexGDIPlus.hpp"

namespace orx
{
	class CGDIPlus final : public IOrvexGDIPlus
	{
	public:
		bool init() override { return true; }
	};
}
