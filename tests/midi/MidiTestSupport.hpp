// The MIDI component's tests: a fixture whose output is the event recorder, and views of the
// recorded messages.
#pragma once
#include <algorithm>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "MidiWriter.hpp"
#include "base/TempDir.hpp"
#include "base/WaitFor.hpp"
#include "engine/platform/midi/MidiOutput.hpp"

namespace orx::test
{
	using platform::midi::EventRecorder;
	using platform::midi::OpenResult;

	inline std::uint32_t Status(const EventRecorder::Event& e) { return e.message & 0xFF; }
	inline std::uint32_t Data1(const EventRecorder::Event& e) { return (e.message >> 8) & 0xFF; }
	inline std::uint32_t Data2(const EventRecorder::Event& e) { return (e.message >> 16) & 0xFF; }

	inline bool IsNoteOn(const EventRecorder::Event& e)
	{
		return e.longData.empty() && (Status(e) & 0xF0) == 0x90 && Data2(e) > 0;
	}

	inline std::vector<EventRecorder::Event> NoteOns(const std::vector<EventRecorder::Event>& events)
	{
		std::vector<EventRecorder::Event> notes;
		std::copy_if(events.begin(), events.end(), std::back_inserter(notes), IsNoteOn);
		return notes;
	}

	inline std::size_t CountNoteOns(const EventRecorder& recorder)
	{
		return NoteOns(recorder.events()).size();
	}

	// One tick is one millisecond: 480 ticks per quarter note at 480000 microseconds.
	inline TrackEvents MillisecondTicks()
	{
		return TrackEvents().tempo(0, 480000);
	}

	class MidiFixture : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			platform::midi::SetOutputFactory([this](OpenResult& result) {
				result = OpenResult::Opened;
				return recorder.makeOutput();
			});
		}

		void TearDown() override
		{
			platform::midi::SetOutputFactory(nullptr);
		}

		// A format-0 file of one track, written into the test's directory.
		String song(const TrackEvents& events, const std::string& name = "song.mid", const std::uint16_t division = 480)
		{
			WriteFile(dir.nativeChild(name), Concat({ Header(0, 1, division), Track(events) }));
			return dir / name;
		}

		EventRecorder recorder;
		TempDir dir;
	};
}
