// Event timing through the event recorder at speed 1 and at speed 10: every note is measured
// against its due time from the first note. A wrong tempo or speed puts most notes tens of
// milliseconds off, while a busy machine only delays some, so the check is on the median error
// with bounds that hold under load; bench_MidiTimingBench measures the 2 ms target and the spread.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include "MidiTestSupport.hpp"
#include "engine/audio/Midi.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	struct TimingCase
	{
		const char* name;
		double speed;
	};

	class MidiTiming : public MidiFixture, public ::testing::WithParamInterface<TimingCase>
	{
	};
}

TEST_P(MidiTiming, NotesComeAtTheirDueTimes)
{
	const double speed = GetParam().speed;
	// Gaps of 3 to 40 ms of wall time whatever the speed, with a tempo change on the way.
	const std::uint32_t gaps[] = { 3, 7, 12, 25, 40, 5, 16 };
	constexpr int Notes = 42;
	TrackEvents events = MillisecondTicks();
	std::vector<double> due{ 0.0 };
	for (int i = 0; i < Notes; ++i)
	{
		const std::uint32_t gap = i == 0 ? 0 : gaps[i % 7];
		if (i == Notes / 2)
		{
			// Twice as fast from here: the ticks double to keep the same gaps.
			events.tempo(0, 240000);
		}
		const std::uint32_t ticks = std::uint32_t(std::lround(gap * speed * (i >= Notes / 2 ? 2 : 1)));
		events.noteOn(ticks, 0, std::uint8_t(i + 20), 100);
		if (i > 0)
		{
			due.push_back(due.back() + gap);
		}
	}
	CMidi midi;
	ASSERT_TRUE(midi.load(song(events.end())));
	midi.setSpeed(speed);
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));

	const std::vector<EventRecorder::Event> notes = NoteOns(recorder.events());
	ASSERT_EQ(notes.size(), std::size_t(Notes));
	std::vector<double> errors;
	for (int i = 0; i < Notes; ++i)
	{
		ASSERT_EQ(Data1(notes[i]), std::uint32_t(i + 20)) << "in order";
		errors.push_back(std::abs((notes[i].millisec - notes[0].millisec) - due[i]));
	}
	std::sort(errors.begin(), errors.end());
	const double median = errors[errors.size() / 2];
	std::printf("speed %.0f: median error %.3f ms, 90th %.3f ms, largest %.3f ms\n", speed, median,
		errors[errors.size() * 9 / 10], errors.back());
	EXPECT_LE(median, 10.0);
	// Events are never early by a gap or late beyond a stall of the machine.
	EXPECT_LE(errors.back(), 250.0);
}

INSTANTIATE_TEST_SUITE_P(Midi, MidiTiming, ::testing::Values(TimingCase{ "Speed1", 1.0 }, TimingCase{ "Speed10", 10.0 }),
	[](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });
