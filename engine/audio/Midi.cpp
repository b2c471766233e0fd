// CMidi: MIDI playback.
#include "engine/audio/Midi.hpp"

namespace orx
{
	template <>
	IOrvexMidi* createComponent<IOrvexMidi>()
	{
		return new CMidi();
	}
}
