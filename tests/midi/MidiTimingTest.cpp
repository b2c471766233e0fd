// Event timing through the event recorder at speed 1 and at speed 10, checked by what a busy
// machine cannot change: the notes come in order and none before its due time from the call to
// play. A busy machine only delays notes (one held up past the catch-up limit moves the rest
// along with it), by milliseconds to a few hundred at most, while a speed or tempo left out or
// applied the wrong way brings notes early or seconds late. How close they come (the 2 ms
// target) is measured by bench_MidiTimingBench.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include "MidiTestSupport.hpp"
#include "engine/audio/Midi.hpp"
#include "engine/platform/time/Clock.hpp"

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
	// Gaps of 4 to 40 ms of wall time whatever the speed, with a tempo change on the way.
	const std::uint32_t gaps[] = { 4, 8, 12, 24, 40, 6, 16 };
	constexpr int Notes = 42;
	TrackEvents events = MillisecondTicks();
	std::vector<double> due{ 0.0 };
	for (int i = 0; i < Notes; ++i)
	{
		const std::uint32_t gap = i == 0 ? 0 : gaps[i % 7];
		if (i == Notes / 2)
		{
			// Half as fast from here: the ticks halve to keep the same gaps, so a tempo change
			// left out brings the rest early.
			events.tempo(0, 960000);
		}
		const std::uint32_t ticks = std::uint32_t(std::lround(gap * speed / (i >= Notes / 2 ? 2 : 1)));
		events.noteOn(ticks, 0, std::uint8_t(i + 20), 100);
		if (i > 0)
		{
			due.push_back(due.back() + gap);
		}
	}
	CMidi midi;
	ASSERT_TRUE(midi.load(song(events.end())));
	midi.setSpeed(speed);
	const double called = double(platform::time::Microseconds()) / 1000.0;
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));

	const std::vector<EventRecorder::Event> notes = NoteOns(recorder.events());
	ASSERT_EQ(notes.size(), std::size_t(Notes));
	std::vector<double> gapErrors;
	double latest = 0.0;
	for (int i = 0; i < Notes; ++i)
	{
		SCOPED_TRACE(i);
		ASSERT_EQ(Data1(notes[i]), std::uint32_t(i + 20)) << "in order";
		// The recorder's clock has whole microseconds.
		const double late = notes[i].millisec - called - due[i];
		EXPECT_GE(late, -0.01) << "early";
		latest = std::max(latest, late);
		if (i > 0)
		{
			gapErrors.push_back(std::abs((notes[i].millisec - notes[i - 1].millisec) - (due[i] - due[i - 1])));
		}
	}
	std::sort(gapErrors.begin(), gapErrors.end());
	std::printf("speed %.0f: gap error median %.3f ms, 90th %.3f ms, largest %.3f ms; latest note %.3f ms late\n",
		speed, gapErrors[gapErrors.size() / 2], gapErrors[gapErrors.size() * 9 / 10], gapErrors.back(), latest);
	// Speed 10 taken as 1 would bring the last note about 6 s late.
	EXPECT_LE(latest, 2000.0);
}

INSTANTIATE_TEST_SUITE_P(Midi, MidiTiming, ::testing::Values(TimingCase{ "Speed1", 1.0 }, TimingCase{ "Speed10", 10.0 }),
	[](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });
