// The Standard MIDI File parser and track merge on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include "engine/audio/MidiFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::MidiSong song;
	if (orx::ParseMidi(data, size, song))
	{
		volatile double length = orx::MidiSongLength(song);
		(void)length;
		// Every event's data must lie inside the song's data block.
		volatile uint32_t sum = 0;
		for (const orx::MidiEvent& event : song.events)
		{
			const uint8_t* bytes = song.dataOf(event);
			for (uint32_t i = 0; i < event.length; ++i)
			{
				sum = sum + bytes[i];
			}
		}
	}
	return 0;
}
