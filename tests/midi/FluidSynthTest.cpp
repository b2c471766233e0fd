// The default output: FluidSynth with the General MIDI soundfont, pulled by the mixer's own
// render in manual mode. A note sounds; after all notes are off the mix falls silent.
#include <cmath>
#include <cstdio>
#include <memory>
#include <gtest/gtest.h>
#include "MidiTestSupport.hpp"
#include "engine/api/Midi.hpp"
#include "engine/audio/Midi.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;
using platform::audio::Mixer;

namespace
{
	constexpr std::uint32_t Block = 1024;

	double Peak(const std::vector<float>& frames)
	{
		double peak = 0;
		for (const float v : frames)
		{
			peak = std::max(peak, double(std::abs(v)));
		}
		return peak;
	}

	class ManualMixer : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_NE(*platform::midi::SoundFontPath(), '\0') << "timgm6mb-soundfont is not installed";
			Mixer::SetManualMode(true, 44100);
			mixer = std::make_unique<Mixer>();
			ASSERT_TRUE(mixer->open());
		}

		void TearDown() override
		{
			mixer.reset();
			Mixer::SetManualMode(false);
		}

		std::unique_ptr<Mixer> mixer;
		TempDir dir;
	};
}

TEST_F(ManualMixer, ANoteSoundsAndAllNotesOffFallSilent)
{
	CMidi midi;
	WriteFile(dir.nativeChild("note.mid"), Concat({ Header(0, 1, 480),
		Track(TrackEvents().event(0, { 0xC0, 0 }).noteOn(0, 0, 60, 120).noteOff(48000, 0, 60).end()) }));
	ASSERT_TRUE(midi.load(dir / "note.mid"));
	EXPECT_EQ(mixer->voiceCount(), 0u);
	EXPECT_LT(Peak(mixer->render(Block)), 1e-6) << "silent before the song plays";

	ASSERT_TRUE(midi.play(false));
	// The playback thread sends the note at once; the mix shows it in the next periods.
	double peak = 0;
	ASSERT_TRUE(WaitFor([&] {
		peak = Peak(mixer->render(Block));
		return peak > 0.01;
	}));

	midi.pause();
	// The release of the piano and the reverb die away within a few seconds of sound, below
	// -80 dB for half a second on end.
	constexpr double Silence = 1e-4;
	constexpr int Limit = 10 * 44100 / int(Block);
	int blocks = 0;
	int quiet = 0;
	for (; blocks < Limit && quiet < 22; ++blocks)
	{
		quiet = Peak(mixer->render(Block)) < Silence ? quiet + 1 : 0;
	}
	std::printf("silent after %d blocks\n", blocks - quiet);
	EXPECT_EQ(quiet, 22);

	// Resumed, the held note sounds again.
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return Peak(mixer->render(Block)) > 0.01; }));
	// The master volume of the mixer scales the synthesiser too.
	mixer->setMasterVolume(0.0f);
	EXPECT_EQ(Peak(mixer->render(Block)), 0.0);
}

TEST_F(ManualMixer, TheSynthesiserOutlivesItsMixerSafely)
{
	platform::midi::OpenResult result = platform::midi::OpenResult::Other;
	std::unique_ptr<platform::midi::Output> output = platform::midi::Open(result);
	ASSERT_TRUE(output);
	EXPECT_EQ(result, platform::midi::OpenResult::Opened);
	output->shortMessage(0x90 | (64 << 8) | (100 << 16));
	EXPECT_GT(Peak(mixer->render(4 * Block)), 0.01);

	// The mixer goes first, as the sound component does at shutdown; the output still works.
	mixer.reset();
	output->shortMessage(0x80 | (64 << 8));
	const std::uint8_t reset[] = { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
	output->longMessage(reset, sizeof(reset));
	Mixer other;
	ASSERT_TRUE(other.open());
	EXPECT_EQ(Peak(other.render(Block)), 0.0) << "not attached to a mixer it was not given";
	output.reset();
}

TEST(MidiOutput, WithoutAMixerThereIsNoPort)
{
	LogCapture log;
	ASSERT_EQ(Mixer::Active(), nullptr);
	CMidi midi;
	EXPECT_FALSE(midi.openPort());
	EXPECT_TRUE(log.contains("midiOutOpen Failed: Midi ポートが見つかりませんでした。"));
}

TEST(MidiInTheEngine, PlaysIntoTheSoundComponentsMixerAndShutsDownInRegistryOrder)
{
	TempDir dir;
	WriteFile(dir.nativeChild("note.mid"), Concat({ Header(0, 1, 480),
		Track(TrackEvents().noteOn(0, 0, 67, 120).noteOff(48000, 0, 67).end()) }));
	Mixer::SetManualMode(true, 48000);
	{
		LogCapture log;	// the engine's registry
		ASSERT_TRUE(OrvexEngine::GetSound()->init());
		Mixer* mixer = Mixer::Active();
		ASSERT_NE(mixer, nullptr);
		ASSERT_TRUE(Midi::Load(dir / "note.mid"));
		ASSERT_TRUE(Midi::Play());
		EXPECT_TRUE(WaitFor([&] { return Peak(mixer->render(Block)) > 0.01; }));
		// The registry deletes the sound component, and its mixer, before the MIDI component,
		// which is still playing.
	}
	Mixer::SetManualMode(false);
}
