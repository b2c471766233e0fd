// Stop while the playback thread is busy advancing the position: however the two threads are
// scheduled, once stop() has returned the position is 0 and stays 0 while the thread is parked.
#include <chrono>
#include <thread>
#include <gtest/gtest.h>
#include "MidiTestSupport.hpp"
#include "engine/audio/Midi.hpp"

using namespace orx;
using namespace orx::test;

using MidiStop = MidiFixture;

TEST_F(MidiStop, LeavesThePositionAtTheStartWhereverThePlaybackWas)
{
	// A tenth of a microsecond a tick and an event on every tick, looping: the thread is always
	// behind its schedule and writes the position without a pause, so stops land before, during
	// and after its writes.
	TrackEvents events = TrackEvents().tempo(0, 48);
	for (int i = 0; i < 20000; ++i)
	{
		events.controller(1, 0, 10, std::uint8_t(i % 128));
	}
	CMidi midi;
	ASSERT_TRUE(midi.load(song(events.end())));
	for (int round = 0; round < 500; ++round)
	{
		SCOPED_TRACE(round);
		ASSERT_TRUE(midi.play(true));
		// A different point in the playback each round.
		const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(round % 50 * 200);
		while (std::chrono::steady_clock::now() < until)
		{
		}
		midi.stop();
		ASSERT_TRUE(midi.isPaused());
		ASSERT_EQ(midi.posMillisec(), 0.0);
		// Parked: nothing moves it any more.
		std::this_thread::sleep_for(std::chrono::microseconds(200));
		ASSERT_EQ(midi.posMillisec(), 0.0);
		recorder.clear();
	}
}
