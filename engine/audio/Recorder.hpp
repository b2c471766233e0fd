// CRecorder: microphone recording.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexRecorder.hpp"

namespace orx
{
	class CRecorder final : public IOrvexRecorder
	{
	public:
		bool init() override { return true; }
	};
}
