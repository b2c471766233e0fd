// CMidi: MIDI playback.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexMidi.hpp"

namespace orx
{
	class CMidi final : public IOrvexMidi
	{
	public:
		bool openPort() override { return true; }
	};
}
