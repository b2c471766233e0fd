// The clock that runs a mix no device takes: its pace, a late period, and stopping.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>
#include "base/WaitFor.hpp"
#include "engine/platform/audio/PeriodClock.hpp"

using namespace std::chrono_literals;
using orx::platform::audio::PeriodClock;
using Clock = std::chrono::steady_clock;

TEST(PeriodClock, TicksNoFasterThanItsPeriod)
{
	std::atomic<int> ticks = 0;
	PeriodClock clock;
	const Clock::time_point begin = Clock::now();
	ASSERT_TRUE(clock.start(10ms, [&] { ++ticks; }));
	ASSERT_TRUE(orx::test::WaitFor([&] { return ticks >= 5; }, 10s));
	clock.stop();
	const auto elapsed = Clock::now() - begin;
	// The first tick comes at once, then one a period; a busy machine gives fewer, never more.
	EXPECT_LE(ticks.load(), int(elapsed / 10ms) + 1);
	EXPECT_GE(elapsed, 40ms);
}

TEST(PeriodClock, APeriodMissedIsDroppedNotMadeUp)
{
	std::mutex lock;
	std::vector<Clock::time_point> ends;
	PeriodClock clock;
	ASSERT_TRUE(clock.start(10ms, [&] {
		bool first;
		{
			std::lock_guard guard(lock);
			first = ends.empty();
		}
		if (first)
		{
			std::this_thread::sleep_for(100ms);	// ten periods late
		}
		std::lock_guard guard(lock);
		ends.push_back(Clock::now());
	}));
	ASSERT_TRUE(orx::test::WaitFor([&] {
		std::lock_guard guard(lock);
		return ends.size() >= 4;
	}, 10s));
	clock.stop();
	// Made up, the nine missed periods would follow the slow tick at once.
	std::lock_guard guard(lock);
	EXPECT_GE(ends[3] - ends[0], 15ms);
}

TEST(PeriodClock, StopWaitsForTheTickUnderWayAndNoneFollows)
{
	std::atomic<int> ticks = 0;
	std::atomic<bool> inTick = false;
	PeriodClock clock;
	EXPECT_FALSE(clock.start(0ms, [] {}));
	EXPECT_FALSE(clock.start(10ms, nullptr));
	ASSERT_TRUE(clock.start(1ms, [&] {
		inTick = true;
		std::this_thread::sleep_for(20ms);
		++ticks;
		inTick = false;
	}));
	EXPECT_FALSE(clock.start(1ms, [] {}));
	ASSERT_TRUE(orx::test::WaitFor([&] { return inTick.load(); }, 10s));
	clock.stop();
	EXPECT_FALSE(inTick);
	const int stopped = ticks;
	EXPECT_GE(stopped, 1);
	std::this_thread::sleep_for(30ms);
	EXPECT_EQ(ticks, stopped);
	EXPECT_FALSE(clock.running());
	// It starts again after a stop.
	ASSERT_TRUE(clock.start(1ms, [&] { ++ticks; }));
	ASSERT_TRUE(orx::test::WaitFor([&] { return ticks > stopped; }, 10s));
}
