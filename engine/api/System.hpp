// System: the per-frame update and exit events.
#pragma once

namespace orx::System
{
	// Ends the frame just built and runs the per-frame services; false when a watched exit
	// event fired and the application should return from its main function.
	bool Update();
}
