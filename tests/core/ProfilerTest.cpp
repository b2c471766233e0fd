// The Profiler: frames per second over one-second windows, and the guard against assets made
// and released in every frame.
#include <gtest/gtest.h>
#include "core/EngineFolder.hpp"
#include "engine/api/System.hpp"
#include "engine/core/Profiler.hpp"
#include "engine/platform/time/Clock.hpp"

using namespace orx;

namespace
{
	uint32 g_now = 0;

	uint32 ScriptedNow()
	{
		return g_now;
	}

	const std::u16string ChurnText = u"アセットの生成と破棄を大量に繰り返しています。コードが間違っている可能性があります。"
		u"この動作が意図的であり、アプリを終了させたくない場合は engine/config.ini の [Asset] bEnableWarning を false に設定してください。";

	class ProfilerTest : public test::StartedEngine
	{
	protected:
		IOrvexProfiler* profiler() { return OrvexEngine::GetProfiler(); }

		// The guard's boxes (each start-up on the software rasterizer adds its WARP warning).
		static std::vector<std::pair<std::u16string, std::u16string>> churnBoxes()
		{
			std::vector<std::pair<std::u16string, std::u16string>> boxes;
			for (const auto& box : test::RecordedBoxes())
			{
				if (box.second == u"Orvex アセットエラー")
				{
					boxes.push_back(box);
				}
			}
			return boxes;
		}

		// Frames with the given assets made and released, then the guard; the 1-based frame
		// that the guard stopped, or 0.
		int runFrames(const int frames, const bool create, const bool release)
		{
			for (int frame = 1; frame <= frames; ++frame)
			{
				if (create)
				{
					profiler()->onAssetCreated();
				}
				if (release)
				{
					profiler()->onAssetReleased();
				}
				if (!profiler()->checkAssetChurn())
				{
					return frame;
				}
			}
			return 0;
		}
	};

	class ProfilerWarningOff : public ProfilerTest
	{
	protected:
		std::string config() const override
		{
			return "[Window]\nbDisplaySplash = false\n[Asset]\nbEnableWarning = FALSE\n";
		}
	};
}

TEST(ProfilerFPS, CountsTicksPerWindowOfOneSecond)
{
	platform::time::SetMillisecondsSource(&ScriptedNow);
	struct Step
	{
		uint32 now;
		int32 fps;	// after the tick
	};
	// The first tick closes a window at once; later windows close after 1000 ms or more.
	const Step steps[] = {
		{ 5000, 1 }, { 5100, 1 }, { 5500, 1 }, { 5999, 1 },
		{ 6000, 4 }, { 6400, 4 }, { 6999, 4 },
		{ 7000, 3 },
		{ 9000, 1 },
		// A clock that wraps still measures the time between ticks.
		{ 0xFFFFFF00u, 1 }, { 0x00000100u, 1 }, { 0x000002E7u, 1 }, { 0x000002E8u, 3 },
	};
	CProfiler profiler;
	EXPECT_EQ(profiler.getFPS(), 0);
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.now);
		g_now = step.now;
		EXPECT_EQ(profiler.tick(), step.now);
		EXPECT_EQ(profiler.getFPS(), step.fps) << step.now;
	}
	platform::time::SetMillisecondsSource(nullptr);
}

TEST_F(ProfilerTest, ChurnInThirtyFramesInARowStopsTheApplication)
{
	EXPECT_EQ(runFrames(40, true, true), 30);
	ASSERT_EQ(churnBoxes().size(), 1u);
	EXPECT_EQ(churnBoxes()[0].first, ChurnText);
	EXPECT_EQ(count("<p class=\"error\">アセットの生成と破棄を大量に繰り返しています。"), 1u);
	// The histories are left as they were, so the guard keeps failing.
	EXPECT_FALSE(profiler()->checkAssetChurn());
}

TEST_F(ProfilerTest, OneQuietFrameStartsTheRunAgain)
{
	struct Case
	{
		const char* name;
		bool create;
		bool release;
	};
	const Case gaps[] = { { "nothing made", false, true }, { "nothing released", true, false }, { "neither", false, false } };
	for (const Case& gap : gaps)
	{
		SCOPED_TRACE(gap.name);
		start();
		EXPECT_EQ(runFrames(29, true, true), 0);
		EXPECT_EQ(runFrames(1, gap.create, gap.release), 0);
		EXPECT_EQ(runFrames(29, true, true), 0);
		// The thirtieth frame in a row after the gap.
		EXPECT_EQ(runFrames(1, true, true), 1);
	}
	EXPECT_EQ(churnBoxes().size(), 3u);
}

TEST_F(ProfilerTest, ManyAssetsInOneFrameAreNoChurn)
{
	for (int i = 0; i < 500; ++i)
	{
		profiler()->onAssetCreated();
		profiler()->onAssetReleased();
	}
	EXPECT_EQ(runFrames(1, false, false), 0);
	EXPECT_TRUE(churnBoxes().empty());
}

TEST_F(ProfilerTest, UpdateStopsOnChurn)
{
	int stopped = 0;
	for (int frame = 1; frame <= 40 && stopped == 0; ++frame)
	{
		profiler()->onAssetCreated();
		profiler()->onAssetReleased();
		if (!System::Update())
		{
			stopped = frame;
		}
	}
	EXPECT_EQ(stopped, 30);
	EXPECT_EQ(churnBoxes().size(), 1u);
}

TEST_F(ProfilerWarningOff, TheGuardCanBeTurnedOff)
{
	EXPECT_EQ(runFrames(100, true, true), 0);
	EXPECT_TRUE(churnBoxes().empty());
}
