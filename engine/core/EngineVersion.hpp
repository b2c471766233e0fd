// The version file "engine/OrvexVersion": proves that the folder "engine" belongs to this engine.
#pragma once
#include "engine/base/String.hpp"

namespace orx
{
	// The number the first four bytes of the file hold, little-endian.
	constexpr int32 EngineVersionNumber = 20140300;

	// True when the file holds the number; otherwise logs, shows a box and gives false.
	bool checkEngineVersion();
}
