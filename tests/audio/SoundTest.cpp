// The sound component and the Sound handle, heard through the mixer pulled by render(): the Null
// Sound, loops, seeks, stop and replay, speed, volumes, one-shot voices and the master volume.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "audio/AudioTestUtil.hpp"
#include "engine/api/Sound.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexSound.hpp"
#include "engine/platform/audio/Mixer.hpp"

using namespace orx;
using orx::platform::audio::Mixer;

namespace
{
	// Frame i holds (i, -i), so every output frame tells where the voice was.
	Wave Ramp(uint32 frames)
	{
		Wave wave(frames, 44100);
		for (uint32 i = 0; i < frames; ++i)
		{
			wave[i] = WaveSample{ static_cast<int16>(i), static_cast<int16>(-static_cast<int32>(i)) };
		}
		return wave;
	}

	Wave Level(uint32 frames, int16 value)
	{
		Wave wave(frames, 44100);
		for (uint32 i = 0; i < frames; ++i)
		{
			wave[i] = WaveSample{ value, value };
		}
		return wave;
	}

	int LeftAt(const std::vector<float>& out, size_t frame)
	{
		return static_cast<int>(std::lround(out[2 * frame] * 32768.0f));
	}

	int RightAt(const std::vector<float>& out, size_t frame)
	{
		return static_cast<int>(std::lround(out[2 * frame + 1] * 32768.0f));
	}

	// Output frames that are not silent.
	size_t Heard(const std::vector<float>& out)
	{
		size_t count = 0;
		for (size_t i = 0; i < out.size() / 2; ++i)
		{
			count += (out[2 * i] != 0.0f || out[2 * i + 1] != 0.0f) ? 1 : 0;
		}
		return count;
	}

	class SoundPlayback : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Mixer::SetManualMode(true, 44100);
			m_engine = std::make_unique<OrvexEngine>();
			ASSERT_TRUE(OrvexEngine::GetSound()->init());
			m_mixer = Mixer::Active();
			ASSERT_NE(m_mixer, nullptr);
		}

		void TearDown() override
		{
			m_engine.reset();
			Mixer::SetManualMode(false);
		}

		std::vector<float> render(uint32 frames) { return m_mixer->render(frames); }

		IOrvexSound* component() { return OrvexEngine::GetSound(); }

		std::unique_ptr<OrvexEngine> m_engine;
		Mixer* m_mixer = nullptr;
	};
}

TEST_F(SoundPlayback, NullSoundIsOneSecondOf440HzAndLoopsWhole)
{
	const Sound null;
	EXPECT_EQ(null.id(), 0u);
	ASSERT_EQ(null.lengthSample(), 44100u);
	EXPECT_EQ(null.getWave().samplingRate(), 44100u);
	ASSERT_TRUE(null.play());
	const auto out = render(200);
	for (uint32 i = 0; i < 200; ++i)
	{
		const int expected = static_cast<int>(std::trunc(std::sin(1.0 / 44100 * 440.0 * 3.14159265358979323846 * 2 * i) * 32767));
		ASSERT_EQ(LeftAt(out, i), expected) << i;
		ASSERT_EQ(RightAt(out, i), expected) << i;
	}
	null.setLoop(true, 100, 200);
	EXPECT_TRUE(null.isLoop());
	EXPECT_EQ(null.loopBeginSample(), 0u);
	EXPECT_EQ(null.loopEndSample(), 44100u);
	EXPECT_FALSE(null.isPlaying());	// setting a loop leaves the sound stopped at 0
	EXPECT_EQ(null.posSample(), 0u);
	null.play();
	render(44100 + 50);
	EXPECT_TRUE(null.isPlaying());
	EXPECT_EQ(null.posSample(), 50u);
	// Its speed range ends at 1.
	null.setSpeed(3.0);
	EXPECT_EQ(null.speed(), 1.0);
	EXPECT_EQ(component()->getSpeedRange(0).second, 1.0);
}

TEST_F(SoundPlayback, EmptyWaveGivesTheNullSoundAndHandlesReleaseTheirSound)
{
	const size_t voicesBefore = m_mixer->voiceCount();
	{
		const Sound failed{ Wave() };
		EXPECT_EQ(failed.id(), 0u);
	}
	EXPECT_EQ(Sound().lengthSample(), 44100u);	// the Null Sound is still there

	{
		const Sound sound(Ramp(100));
		EXPECT_NE(sound.id(), 0u);
		EXPECT_EQ(sound.lengthSample(), 100u);
		EXPECT_EQ(m_mixer->voiceCount(), voicesBefore + 1);
		const Sound copy = sound;
		EXPECT_EQ(copy.id(), sound.id());
		sound.play();
		render(10);
	}
	// The last copy gone, its voice left the mixer before its samples were freed.
	EXPECT_EQ(m_mixer->voiceCount(), voicesBefore);
	EXPECT_EQ(Heard(render(50)), 0u);

	// A sound made with a loop setting starts out looping.
	const Sound looping(Ramp(1000), SoundLoop{ 1, 500, 0 });
	EXPECT_TRUE(looping.isLoop());
	EXPECT_EQ(looping.loopBeginSample(), 500u);
	EXPECT_EQ(looping.loopEndSample(), 1000u);
}

TEST_F(SoundPlayback, LoopRegionsAreClampedToTheSound)
{
	const Sound sound(Ramp(1000));
	struct Case { const char* name; bool throughHandle; uint32 begin, end; uint32 expectedBegin, expectedEnd; };
	const Case cases[] = {
		{ "end 0 means the end of the sound", true, 500, 0, 500, 1000 },
		{ "region past the end", false, 5000, 6000, 999, 1000 },
		{ "end before begin", false, 800, 300, 800, 800 },
		{ "whole sound", false, 0, 1000, 0, 1000 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		if (c.throughHandle)
		{
			sound.setLoop(true, c.begin, c.end);
		}
		else
		{
			component()->setLoop(sound.id(), true, c.begin, c.end);
		}
		EXPECT_EQ(sound.loopBeginSample(), c.expectedBegin);
		EXPECT_EQ(sound.loopEndSample(), c.expectedEnd);
	}
	sound.setLoop(false);
	EXPECT_FALSE(sound.isLoop());
	EXPECT_EQ(sound.loopBeginSample(), 0u);
	EXPECT_EQ(sound.loopEndSample(), 0u);
}

TEST_F(SoundPlayback, LoopWrapsAndThePositionFollows)
{
	struct Case { const char* name; uint32 begin, end; uint32 loopFrom, loopTo; };
	const Case cases[] = {
		{ "500..1000", 500, 0, 500, 1000 },
		{ "200..300 inside the sound", 200, 300, 200, 300 },
		// An empty region (end before begin) loops from its begin to the end of the sound.
		{ "empty region 800..800", 800, 300, 800, 1000 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const Sound sound(Ramp(1000));
		sound.setLoop(true, c.begin, c.end);
		ASSERT_TRUE(sound.play());
		const auto out = render(2500);
		uint32 pos = 0;
		for (size_t i = 0; i < 2500; ++i)
		{
			ASSERT_EQ(LeftAt(out, i), static_cast<int>(pos)) << "frame " << i;
			if (++pos >= c.loopTo)
			{
				pos = c.loopFrom;
			}
		}
		EXPECT_TRUE(sound.isPlaying());
		EXPECT_EQ(sound.posSample(), pos);
		EXPECT_EQ(LeftAt(render(1), 0), static_cast<int>(pos));
	}
}

// The position comes from one reading of the voice: a buffer that ends between two readings would
// pair the restarted count with the offset a seek left, and wrap.
TEST_F(SoundPlayback, PositionIsReadInOneStep)
{
	const Sound sound(Ramp(100));
	ASSERT_TRUE(sound.play());
	render(30);
	sound.setPosSample(10);	// the count runs on past the flush, so the offset takes up 20
	render(20);
	ASSERT_EQ(sound.posSample(), 30u);
	bool ran = false;
	Mixer::SetStateReadHook([&] {
		if (!ran)
		{
			ran = true;
			render(200);	// the sound ends right after the first reading
		}
	});
	const uint64 position = sound.posSample();
	Mixer::SetStateReadHook({});
	EXPECT_TRUE(ran);
	EXPECT_EQ(position, 30u);
	EXPECT_EQ(sound.posSample(), 0u);
}

TEST_F(SoundPlayback, SeekWhilePlayingAndAfterLoopWraps)
{
	const Sound sound(Ramp(1000), SoundLoop{ 1, 500, 0 });
	ASSERT_TRUE(sound.play());
	render(100);
	// A seek past the loop end of a looping sound is ignored.
	sound.setPosSample(1200);
	EXPECT_EQ(sound.posSample(), 100u);
	sound.setPosSample(250);
	EXPECT_EQ(sound.posSample(), 250u);
	EXPECT_TRUE(sound.isPlaying());
	EXPECT_EQ(LeftAt(render(1), 0), 250);
	EXPECT_EQ(sound.posSample(), 251u);

	// After the loop has wrapped, a seek before the loop still lands where asked.
	render(1449);	// 251 + 1449 = 1700 played: position 700 in the loop
	EXPECT_EQ(sound.posSample(), 700u);
	sound.setPosSample(250);
	EXPECT_EQ(sound.posSample(), 250u);
	const auto out = render(800);
	EXPECT_EQ(LeftAt(out, 0), 250);
	EXPECT_EQ(LeftAt(out, 749), 999);
	EXPECT_EQ(LeftAt(out, 750), 500);
	EXPECT_EQ(sound.posSample(), 550u);

	// A seek on a paused sound moves it and leaves it paused.
	sound.pause();
	sound.setPosSample(900);
	EXPECT_FALSE(sound.isPlaying());
	EXPECT_EQ(sound.posSample(), 900u);
	EXPECT_EQ(Heard(render(20)), 0u);
	sound.play();
	EXPECT_EQ(LeftAt(render(1), 0), 900);
}

TEST_F(SoundPlayback, StopReplayAndTheVeryEnd)
{
	const Sound sound(Ramp(1000));
	ASSERT_TRUE(sound.play());
	render(300);
	EXPECT_EQ(sound.posSample(), 300u);

	// Pause keeps the place, play resumes there.
	sound.pause();
	render(100);
	EXPECT_EQ(sound.posSample(), 300u);
	sound.play();
	EXPECT_EQ(LeftAt(render(1), 0), 300);

	// Stop rewinds: the next play starts at sample 0.
	sound.stop();
	EXPECT_FALSE(sound.isPlaying());
	EXPECT_EQ(sound.posSample(), 0u);
	sound.play();
	const auto replay = render(10);
	EXPECT_EQ(LeftAt(replay, 0), 0);
	EXPECT_EQ(LeftAt(replay, 9), 9);
	EXPECT_EQ(sound.posSample(), 10u);

	// A seek to the very end of a sound that does not loop leaves it stopped, position 0.
	sound.setPosSample(1000);
	EXPECT_FALSE(sound.isPlaying());
	EXPECT_EQ(sound.posSample(), 0u);
	EXPECT_EQ(Heard(render(50)), 0u);
	sound.setPosSample(5000);
	EXPECT_FALSE(sound.isPlaying());
	// ... and the next play starts from 0 with a position counted from 0.
	ASSERT_TRUE(sound.play());
	EXPECT_EQ(LeftAt(render(40), 1), 1);
	EXPECT_EQ(sound.posSample(), 40u);

	// Played to its end, the sound reads as stopped and plays again from 0.
	render(1000);
	EXPECT_FALSE(sound.isPlaying());
	EXPECT_EQ(sound.posSample(), 0u);
	sound.play();
	EXPECT_EQ(LeftAt(render(3), 2), 2);
	EXPECT_EQ(sound.posSample(), 3u);
}

TEST_F(SoundPlayback, SpeedTwoHalvesTheOutputAndIsTheLimit)
{
	struct Case { const char* name; double speed; double stored; size_t heard; };
	const Case cases[] = {
		{ "speed 1", 1.0, 1.0, 1000 },
		{ "speed 2 halves the length", 2.0, 2.0, 500 },
		{ "speed 3 is clamped to 2", 3.0, 2.0, 500 },
		{ "speed 0.5 doubles it", 0.5, 0.5, 2000 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const Sound sound(Level(1000, 1000));
		sound.setSpeed(c.speed);
		EXPECT_EQ(sound.speed(), c.stored);
		sound.play();
		EXPECT_EQ(Heard(render(2500)), c.heard);
		EXPECT_FALSE(sound.isPlaying());
	}
}

TEST_F(SoundPlayback, LeftAndRightVolumes)
{
	const Sound sound(Level(50000, 10000), SoundLoop{ 1, 0, 0 });
	sound.play();
	struct Case { const char* name; double left, right; double storedLeft, storedRight; };
	const Case cases[] = {
		{ "clamped to 0..1", 1.5, -2.0, 1.0, 0.0 },
		{ "left quieter", 0.25, 1.0, 0.25, 1.0 },
		// Equal volumes after unequal ones: the channel gains of before are not kept.
		{ "equal after unequal", 0.5, 0.5, 0.5, 0.5 },
		{ "right only", 0.0, 0.75, 0.0, 0.75 },
		{ "back to full", 1.0, 1.0, 1.0, 1.0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		sound.setVolume(c.left, c.right);
		EXPECT_EQ(sound.volumeLeft(), c.storedLeft);
		EXPECT_EQ(sound.volumeRight(), c.storedRight);
		const auto out = render(4);
		EXPECT_NEAR(LeftAt(out, 3), 10000 * c.storedLeft, 1.0);
		EXPECT_NEAR(RightAt(out, 3), 10000 * c.storedRight, 1.0);
	}
	sound.setVolume(0.2);
	EXPECT_NEAR(LeftAt(render(1), 0), 2000, 1.0);
}

TEST_F(SoundPlayback, MasterVolumeScalesEverything)
{
	const Sound sound(Level(50000, 10000));
	sound.play();
	sound.playMulti(0.5);
	EXPECT_NEAR(LeftAt(render(1), 0), 15000, 1.0);
	component()->setMasterVolume(2.0);
	EXPECT_EQ(component()->getMasterVolume(), 1.0);
	component()->setMasterVolume(0.5);
	EXPECT_EQ(component()->getMasterVolume(), 0.5);
	EXPECT_NEAR(LeftAt(render(1), 0), 7500, 1.0);
	component()->setMasterVolume(-1.0);
	EXPECT_EQ(Heard(render(10)), 0u);
}

TEST_F(SoundPlayback, OneShotVoicesOverlapAndTheTwentyFirstReplacesTheOldest)
{
	constexpr uint32 Length = 1000;
	constexpr uint32 Gap = 10;
	const Sound sound(Level(Length, 500));
	const size_t voicesBefore = m_mixer->voiceCount();
	// Twenty one-shot voices, each started Gap frames after the one before.
	for (int i = 0; i < 20; ++i)
	{
		ASSERT_TRUE(sound.playMulti(1.0));
		render(Gap);
	}
	EXPECT_EQ(m_mixer->voiceCount(), voicesBefore + 20);
	EXPECT_EQ(LeftAt(render(1), 0), 20 * 500);
	ASSERT_TRUE(sound.playMulti(1.0));	// the 21st
	EXPECT_EQ(m_mixer->voiceCount(), voicesBefore + 20);
	EXPECT_EQ(LeftAt(render(1), 0), 20 * 500);
	// Voice 1 (started at 0) would end at 1000, voice 2 at 1010. Frames 1000..1009 still hear
	// twenty voices only when the oldest was the one replaced.
	render(Length - 20 * Gap - 2);	// up to frame 1000
	const auto out = render(Gap);
	EXPECT_EQ(LeftAt(out, 0), 20 * 500);
	EXPECT_EQ(LeftAt(out, Gap - 1), 20 * 500);
	EXPECT_EQ(LeftAt(render(1), 0), 19 * 500);

	// One-shot voices leave the main voice alone and ignore the sound's speed.
	EXPECT_FALSE(sound.isPlaying());
	EXPECT_EQ(sound.posSample(), 0u);
	component()->stopMulti(sound.id());
	EXPECT_EQ(m_mixer->voiceCount(), voicesBefore);
	sound.setSpeed(2.0);
	sound.playMulti(0.5, 0.25);
	const auto single = render(Length + 10);
	EXPECT_EQ(Heard(single), Length);
	EXPECT_EQ(LeftAt(single, 0), 250);
	EXPECT_EQ(RightAt(single, 0), 125);

	// Finished voices are removed by the next play.
	EXPECT_EQ(m_mixer->voiceCount(), voicesBefore + 1);
	sound.playMulti(1.0);
	EXPECT_EQ(m_mixer->voiceCount(), voicesBefore + 1);
}

TEST_F(SoundPlayback, PausedOneShotVoicesResume)
{
	const Sound sound(Level(1000, 1000));
	sound.playMulti(1.0);
	sound.playMulti(1.0);
	render(100);
	component()->pauseMulti(sound.id());
	EXPECT_EQ(Heard(render(100)), 0u);
	component()->resumeMulti(sound.id());
	EXPECT_EQ(LeftAt(render(1), 0), 2000);
	component()->pauseMulti(sound.id());
	// A new one-shot play also resumes the paused ones.
	sound.playMulti(1.0);
	EXPECT_EQ(LeftAt(render(1), 0), 3000);
	EXPECT_EQ(Heard(render(2000)), 999u);
}

TEST_F(SoundPlayback, SoundsFromFiles)
{
	orx::test::TempDir dir;
	ASSERT_TRUE(Ramp(300).save(dir / "ramp.wav"));
	const Sound sound(dir / "ramp.wav", SoundLoop{ 1, 100, 200 });
	ASSERT_NE(sound.id(), 0u);
	EXPECT_EQ(sound.lengthSample(), 300u);
	EXPECT_EQ(sound.loopBeginSample(), 100u);
	EXPECT_EQ(sound.loopEndSample(), 200u);
	sound.play();
	const auto out = render(250);
	EXPECT_EQ(LeftAt(out, 199), 199);
	EXPECT_EQ(LeftAt(out, 200), 100);
	EXPECT_EQ(RightAt(out, 200), -100);

	// A file that cannot be read gives the Null Sound.
	EXPECT_EQ(Sound(dir / "missing.wav").id(), 0u);
	dir.writeBytes("junk.wav", "RIFF....WAVEjunk and nothing else");
	EXPECT_EQ(Sound(dir / "junk.wav").id(), 0u);
}
