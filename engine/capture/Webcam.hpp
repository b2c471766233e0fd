// CWebcam: webcam capture.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexWebcam.hpp"

namespace orx
{
	class CWebcam final : public IOrvexWebcam
	{
	public:
		bool init() override { return true; }
	};
}
