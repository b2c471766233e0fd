// Standard MIDI Files: the parser of a whole file into one list of events ordered by time (tracks
// merged), and the song's length.
#pragma once
#include <cstddef>
#include <vector>
#include "engine/base/Types.hpp"

namespace orx
{
	struct MidiEvent
	{
		uint8 status = 0;
		uint8 data1 = 0;
		uint8 data2 = 0;
		uint8 metaType = 0;
		uint32 length = 0;	// bytes of data
		uint32 dataOffset = 0;	// into MidiSong::data; SysEx: 0xF0 then the message, meta: the meta data
		uint32 delta = 0;	// ticks since the previous event of the list
	};

	struct MidiSong
	{
		uint16 format = 0;
		uint16 trackCount = 0;
		uint16 division = 0;	// ticks per quarter note
		std::vector<MidiEvent> events;
		std::vector<uint8> data;

		const uint8* dataOf(const MidiEvent& event) const
		{
			return data.data() + event.dataOffset;
		}
	};

	constexpr uint32 DefaultMidiTempo = 500000;	// microseconds per quarter note

	// Parses the bytes of a file into song; false (with the reason in the log) when they are not a
	// playable Standard MIDI File.
	bool ParseMidi(const uint8* bytes, std::size_t size, MidiSong& song);

	// Milliseconds of ticks at a tempo (microseconds per quarter note) and speed; 0 without a division.
	double MidiTicksToMillisec(uint32 ticks, uint32 tempo, uint16 division, double speed);

	// The time of the whole list at speed 1, from the default tempo and the tempo events on the way.
	double MidiSongLength(const MidiSong& song);

	// The tempo of a tempo meta event's three bytes.
	uint32 MidiTempoOf(const MidiSong& song, const MidiEvent& event);
}
