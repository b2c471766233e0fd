// The 30-fps pacing with a scripted clock: due times floor(1000k/30) in windows of 30 frames.
#include <gtest/gtest.h>
#include <vector>
#include "game/GameMain.hpp"

using namespace hue;

namespace
{
	// A clock that only moves when the loop sleeps or a frame's work is said to take time.
	struct ScriptedClock
	{
		orx::uint32 ms = 5000; // the stopwatch starts wherever the system clock is
		std::vector<orx::int32> sleeps;

		FrameTimer timer()
		{
			return FrameTimer([this] { return ms; }, [this](const orx::int32 wait) {
				sleeps.push_back(wait);
				ms += static_cast<orx::uint32>(wait);
			});
		}

		// One loop pass whose work takes workMs.
		void frame(FrameTimer& t, const orx::uint32 workMs)
		{
			t.beginFrame();
			ms += workMs;
			t.endFrame();
		}
	};

	// Sixty frames of no work: each window of three sleeps 33, 33, 34.
	void ExpectSixtyIdleFramesSleep33_33_34(ScriptedClock& clock, FrameTimer& t)
	{
		for (int i = 0; i < 60; ++i)
		{
			clock.frame(t, 0);
		}
		ASSERT_EQ(clock.sleeps.size(), 60u);
		for (size_t i = 0; i < 60; ++i)
		{
			SCOPED_TRACE(i);
			EXPECT_EQ(clock.sleeps[i], i % 3 == 2 ? 34 : 33);
		}
	}
}

TEST(FrameTimer, FramesOfNoWorkSleep33_33_34AndThirtyTakeOneSecond)
{
	ScriptedClock clock;
	FrameTimer t = clock.timer();
	ExpectSixtyIdleFramesSleep33_33_34(clock, t);
	EXPECT_EQ(clock.ms, 5000u + 2000u);
	EXPECT_EQ(t.m_frameCount, 30);
	EXPECT_EQ(t.m_startMs, 1000); // re-anchored at the start of frame 31
}

TEST(FrameTimer, ALateFrameIsNotSkippedAndLaterFramesCatchUpWithinTheWindow)
{
	ScriptedClock clock;
	FrameTimer t = clock.timer();
	clock.frame(t, 0); // due 33
	clock.frame(t, 200); // ends at 233, due 66: no sleep
	const size_t afterLate = clock.sleeps.size();
	EXPECT_EQ(afterLate, 1u);
	// Frames 3..7 are due at 100, 133, 166, 200, 233: all already passed.
	for (int k = 3; k <= 7; ++k)
	{
		clock.frame(t, 0);
	}
	EXPECT_EQ(clock.sleeps.size(), afterLate);
	clock.frame(t, 0); // frame 8 is due at 266
	ASSERT_EQ(clock.sleeps.size(), afterLate + 1);
	EXPECT_EQ(clock.sleeps.back(), 266 - 233);
	for (int k = 9; k <= 30; ++k)
	{
		clock.frame(t, 0);
	}
	EXPECT_EQ(clock.ms - 5000u, 1000u); // the window still ends on its 30th frame
}

TEST(FrameTimer, TheStopwatchWrapsWithTheSystemClock)
{
	ScriptedClock clock;
	clock.ms = 0xFFFFFFF0u;
	FrameTimer t = clock.timer();
	for (int i = 0; i < 3; ++i)
	{
		clock.frame(t, 0);
	}
	EXPECT_EQ(clock.sleeps, (std::vector<orx::int32>{ 33, 33, 34 }));
	EXPECT_EQ(t.now(), 100);
}

TEST(FrameTimer, PacingGoesOnWhenTheStopwatchReadingPassesTwoToThe31)
{
	ScriptedClock clock;
	FrameTimer t = clock.timer();
	clock.ms += 0x7FFFFFFFu - 500; // the reading is 2^31 - 501 ms when the first window starts
	ExpectSixtyIdleFramesSleep33_33_34(clock, t);
	EXPECT_EQ(t.m_startMs, static_cast<orx::int32>(0x7FFFFFFFu + 500)) << "the second window starts past 2^31";
	EXPECT_LT(t.now(), 0);
}
