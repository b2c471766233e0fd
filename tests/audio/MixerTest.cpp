// The voice mixer pulled by hand with render(): regions, loops, ratios, gains and the counter.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/platform/audio/Mixer.hpp"

using namespace orx::platform::audio;

namespace
{
	// Frame i holds (i, -i) so that every output frame tells where the voice was.
	std::vector<int16_t> Ramp(uint32_t frames)
	{
		// Two interleaved samples per frame, left then right.
		std::vector<int16_t> data(frames * 2);
		for (uint32_t i = 0; i < frames; ++i)
		{
			data[2 * i] = static_cast<int16_t>(i);
			// The index is made signed before it is negated, since negating an unsigned value
			// would wrap around.
			data[2 * i + 1] = static_cast<int16_t>(-static_cast<int>(i));
		}
		return data;
	}

	int LeftAt(const std::vector<float>& out, size_t frame)
	{
		// Undoes the mixer's scaling of int16 to float, so frame 50 of a ramp at unity gain reads
		// as 50 again. Rounding absorbs the float error.
		return static_cast<int>(std::lround(out[2 * frame] * 32768.0f));
	}

	struct ManualMixer
	{
		ManualMixer(uint32_t rate = 44100)
		{
			// The static switch is on only while this mixer opens. It then stays driven by
			// render(), while mixers opened later are not affected.
			Mixer::SetManualMode(true, rate);
			EXPECT_TRUE(mixer.open());
			Mixer::SetManualMode(false);
		}
		Mixer mixer;
	};

	// The Buffer points into the vector and owns nothing, so the vector must outlive its use by a
	// voice. endOfStream is set, which the tests rely on when they expect the counter to restart
	// after the last frame.
	Buffer Whole(const std::vector<int16_t>& data)
	{
		Buffer b;
		b.frames = data.data();
		b.frameCount = static_cast<uint32_t>(data.size() / 2);
		b.endOfStream = true;
		return b;
	}
}

TEST(Mixer, PlaysFramesInOrderAndCountsThem)
{
	ManualMixer m;
	const auto data = Ramp(100);
	auto voice = m.mixer.createVoice(44100, 2.0f);
	ASSERT_TRUE(voice->submit(Whole(data)));
	EXPECT_EQ(LeftAt(m.mixer.render(10), 0), 0);	// not started: silence
	EXPECT_EQ(voice->state().samplesPlayed, 0u);
	voice->start();
	const auto out = m.mixer.render(60);
	for (size_t i = 0; i < 60; ++i)
	{
		ASSERT_EQ(LeftAt(out, i), static_cast<int>(i));
		ASSERT_EQ(std::lround(out[2 * i + 1] * 32768.0f), -static_cast<long>(i));
	}
	EXPECT_EQ(voice->state().samplesPlayed, 60u);
	// 40 of the 100 frames are still to come, so the buffer stays queued.
	EXPECT_EQ(voice->state().buffersQueued, 1u);
	voice->stop();
	m.mixer.render(50);
	EXPECT_EQ(voice->state().samplesPlayed, 60u);	// stopped voices keep their place
	voice->start();
	const auto rest = m.mixer.render(50);
	EXPECT_EQ(LeftAt(rest, 0), 60);
	// Frames 60 to 99 fill the first 40 output frames; the other ten are silence.
	EXPECT_EQ(LeftAt(rest, 39), 99);
	EXPECT_EQ(LeftAt(rest, 40), 0);
	// The end of the stream empties the queue and restarts the counter.
	EXPECT_EQ(voice->state().buffersQueued, 0u);
	EXPECT_EQ(voice->state().samplesPlayed, 0u);
}

TEST(Mixer, LoopRegionWrapsAndCountedLoopsRunOut)
{
	ManualMixer m;
	const auto data = Ramp(100);
	struct Case { const char* name; uint32_t playBegin, loopBegin, loopLength, loopCount; std::vector<int> expected; };
	const Case cases[] = {
		{ "endless loop 20..50", 0, 20, 30, LoopInfinite, {} },
		{ "from inside the loop", 40, 20, 30, LoopInfinite, {} },
		{ "two loops then on", 0, 20, 30, 2, {} },
		{ "loop to the end of the buffer", 90, 95, 0, LoopInfinite, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The voice lives for one case only, so an endless loop from one case does not mix into
		// the next.
		auto voice = m.mixer.createVoice(44100, 1.0f);
		Buffer b = Whole(data);
		b.playBegin = c.playBegin;
		b.loopBegin = c.loopBegin;
		b.loopLength = c.loopLength;
		b.loopCount = c.loopCount;
		ASSERT_TRUE(voice->submit(b));
		voice->start();
		const auto out = m.mixer.render(300);
		// The expected walk, one frame at a time.
		const uint32_t loopEnd = c.loopLength ? c.loopBegin + c.loopLength : 100;
		// This walk is a plain model of the region rules. With two loops it gives 0..49, then
		// 20..49 twice, then 50..99: 160 frames, and silence after that.
		uint32_t pos = c.playBegin;
		uint32_t loops = c.loopCount;
		for (size_t i = 0; i < 300; ++i)
		{
			const int expected = pos < 100 ? static_cast<int>(pos) : 0;
			ASSERT_EQ(LeftAt(out, i), expected) << "frame " << i;
			if (pos >= 100)
			{
				continue;
			}
			++pos;
			// The count drops at each jump back; once it is 0 the position runs through the loop
			// end to the end of the buffer.
			if (loops && pos >= loopEnd)
			{
				pos = c.loopBegin;
				if (loops != LoopInfinite)
				{
					--loops;
				}
			}
		}
		// The counter adds up rendered frames, repeats included, and is not a position in the
		// buffer. The counted loop has reached the end of the stream, which puts it back to 0.
		EXPECT_EQ(voice->state().samplesPlayed, c.loopCount == LoopInfinite ? 300u : 0u);
	}
}

TEST(Mixer, RestartingFromAnotherPlayBeginIsASeek)
{
	ManualMixer m;
	const auto data = Ramp(1000);
	auto voice = m.mixer.createVoice(44100, 2.0f);
	ASSERT_TRUE(voice->submit(Whole(data)));
	voice->start();
	m.mixer.render(100);
	// Seek while playing: stop, flush, resubmit from 700, start again.
	voice->stop();
	// Without the flush the old buffer, with 900 frames left, would still be queued ahead of the
	// new one.
	voice->flush();
	Buffer b = Whole(data);
	b.playBegin = 700;
	ASSERT_TRUE(voice->submit(b));
	voice->start();
	const auto out = m.mixer.render(10);
	EXPECT_EQ(LeftAt(out, 0), 700);
	EXPECT_EQ(LeftAt(out, 9), 709);
	EXPECT_EQ(voice->state().samplesPlayed, 110u);	// the counter goes on across buffers
}

TEST(Mixer, FrequencyRatioAndSourceRateSetTheOutputLength)
{
	struct Case { const char* name; uint32_t sourceRate; float ratio; uint32_t outputFrames; };
	// The length is 1000 · 44100 / (source rate · ratio), rounded up: ratio 1.5 gives 666.7, so
	// 667. The voice is created with a maximum ratio of 2, so 8 behaves like 2.
	const Case cases[] = {
		{ "speed 1", 44100, 1.0f, 1000 },
		{ "speed 2 halves the length", 44100, 2.0f, 500 },
		{ "speed 1.5", 44100, 1.5f, 667 },
		{ "half the rate doubles it", 22050, 1.0f, 2000 },
		{ "ratio above the maximum is clamped", 44100, 8.0f, 500 },
	};
	const auto data = Ramp(1000);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ManualMixer m;
		auto voice = m.mixer.createVoice(c.sourceRate, 2.0f);
		voice->setFrequencyRatio(c.ratio);
		ASSERT_TRUE(voice->submit(Whole(data)));
		voice->start();
		// Stopping one frame short and then rendering a single frame pins the length from both
		// sides: the buffer must still be queued before that frame and gone after it.
		m.mixer.render(c.outputFrames - 1);
		EXPECT_EQ(voice->state().buffersQueued, 1u);
		m.mixer.render(1);
		EXPECT_EQ(voice->state().buffersQueued, 0u);
	}
}

TEST(Mixer, VoiceChannelAndMasterGainsMultiply)
{
	ManualMixer m;
	// These 100 frames outlast the six cases of 4 frames each, so the voice does not run dry.
	std::vector<int16_t> data(200, 16384);	// 0.5 full scale in both channels
	auto voice = m.mixer.createVoice(44100, 1.0f);
	ASSERT_TRUE(voice->submit(Whole(data)));
	voice->start();
	struct Case { const char* name; float volume, left, right, master; };
	const Case cases[] = {
		{ "unity", 1, 1, 1, 1 },
		{ "left quieter", 1, 0.25f, 1, 1 },
		{ "right muted", 1, 1, 0, 1 },
		{ "voice volume", 0.5f, 1, 1, 1 },
		{ "master volume", 1, 1, 1, 0.5f },
		{ "all together", 0.5f, 0.5f, 1, 0.5f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Every case sets all the gains, so nothing is left over from the case before.
		voice->setVolume(c.volume);
		voice->setChannelVolumes(c.left, c.right);
		m.mixer.setMasterVolume(c.master);
		const auto out = m.mixer.render(4);
		// The first frame after the change is checked, so new gains must apply at once. In the
		// last case left is 0.5 · 0.5 · 0.5 · 0.5 = 0.0625 and right is 0.125.
		EXPECT_NEAR(out[0], 0.5f * c.volume * c.left * c.master, 1e-6);
		EXPECT_NEAR(out[1], 0.5f * c.volume * c.right * c.master, 1e-6);
	}
}

TEST(Mixer, VoicesAddAndTheOutputIsClamped)
{
	ManualMixer m;
	std::vector<int16_t> loud(200, 30000);
	auto a = m.mixer.createVoice(44100, 1.0f);
	auto b = m.mixer.createVoice(44100, 1.0f);
	ASSERT_TRUE(a->submit(Whole(loud)));
	ASSERT_TRUE(b->submit(Whole(loud)));
	a->start();
	b->start();
	// Each voice gives about 0.916, so the sum of 1.83 has to be cut to 1.
	EXPECT_FLOAT_EQ(m.mixer.render(1)[0], 1.0f);
	// With the second voice silent the sum fits again, and the first one must come through at its
	// own level.
	b->setVolume(0.0f);
	EXPECT_NEAR(m.mixer.render(1)[0], 30000.0f / 32768.0f, 1e-6);
}

TEST(Mixer, RejectsBuffersThatDoNotFitAndDetachesDestroyedVoices)
{
	ManualMixer m;
	const auto data = Ramp(100);
	auto voice = m.mixer.createVoice(44100, 1.0f);
	struct Case { const char* name; uint32_t playBegin, playLength, loopBegin, loopLength, loopCount; };
	// Valid frames are 0 to 99. The second and third cases both end at 110; in the last one the
	// loop ends at 30, before play begins at 60.
	const Case bad[] = {
		{ "play begin at the end", 100, 0, 0, 0, 0 },
		{ "play region past the end", 50, 60, 0, 0, 0 },
		{ "loop past the play region", 0, 0, 90, 20, 1 },
		{ "play begin after the loop", 60, 0, 10, 20, 1 },
	};
	for (const Case& c : bad)
	{
		SCOPED_TRACE(c.name);
		Buffer b = Whole(data);
		b.playBegin = c.playBegin;
		b.playLength = c.playLength;
		b.loopBegin = c.loopBegin;
		b.loopLength = c.loopLength;
		b.loopCount = c.loopCount;
		EXPECT_FALSE(voice->submit(b));
	}
	// A refused buffer must not stay in the queue.
	EXPECT_EQ(voice->state().buffersQueued, 0u);

	{
		std::vector<int16_t> owned = Ramp(100);
		auto shortLived = m.mixer.createVoice(44100, 1.0f);
		ASSERT_TRUE(shortLived->submit(Whole(owned)));
		shortLived->start();
		// Voices count from their creation: the first one has never been started and has nothing
		// queued.
		EXPECT_EQ(m.mixer.voiceCount(), 2u);
		shortLived.reset();	// detached before its samples go
	}
	EXPECT_EQ(m.mixer.voiceCount(), 1u);
	// The samples of the destroyed voice are freed by now. Had it stayed attached, frame 3 would
	// read 3, or freed memory.
	EXPECT_EQ(LeftAt(m.mixer.render(8), 3), 0);
}
