// The MIDI component through the event recorder: what is sent and when, the song's end, pause,
// stop and seek by silent replay, volume, speed and loop, and the port's errors.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>
#include "MidiTestSupport.hpp"
#include "engine/api/Midi.hpp"
#include "engine/audio/Midi.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	using Event = EventRecorder::Event;

	std::vector<std::uint32_t> Messages(const std::vector<Event>& events, std::size_t first, std::size_t count)
	{
		std::vector<std::uint32_t> out;
		for (std::size_t i = first; i < std::min(events.size(), first + count); ++i)
		{
			out.push_back(events[i].message);
		}
		return out;
	}

	constexpr std::uint32_t Msg(std::uint32_t status, std::uint32_t data1, std::uint32_t data2)
	{
		return status | (data1 << 8) | (data2 << 16);
	}

	// 16 x 128 note-offs with velocity 0, channel by channel.
	bool AreAllNotesOff(const std::vector<Event>& events, const std::size_t first)
	{
		if (events.size() < first + 2048)
		{
			return false;
		}
		for (std::uint32_t i = 0; i < 2048; ++i)
		{
			if (events[first + i].message != Msg(0x80 + i / 128, i % 128, 0))
			{
				return false;
			}
		}
		return true;
	}
}

using MidiPlayback = MidiFixture;

TEST_F(MidiPlayback, PlaysOnceInOrderAndWaitsPausedAtTheEnd)
{
	CMidi midi;
	ASSERT_TRUE(midi.load(song(MillisecondTicks()
		.event(0, { 0xF0, 0x03, 0x7E, 0x01, 0xF7 })
		.event(0, { 0xC0, 5 })
		.noteOn(0, 0, 60, 100).noteOff(30, 0, 60)
		.noteOn(10, 1, 62, 90).noteOff(20, 1, 62)
		.meta(0, 0x01, { 'x' })
		.end(5))));
	EXPECT_DOUBLE_EQ(midi.lengthMillisec(), 65.0);
	EXPECT_TRUE(midi.play(false));
	EXPECT_FALSE(midi.play(false)) << "already playing";
	ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));
	EXPECT_TRUE(midi.isPlaying());
	EXPECT_DOUBLE_EQ(midi.posMillisec(), 65.0);

	const std::vector<Event> events = recorder.events();
	ASSERT_EQ(events.size(), 2u + 16u + 4u + 2048u);
	// The volume after the load goes out before the first event, as each channel's controller 7.
	for (std::uint32_t c = 0; c < 16; ++c)
	{
		EXPECT_EQ(events[c].message, Msg(0xB0 + c, 7, 100));
	}
	EXPECT_EQ(events[16].longData, (MidiBytes{ 0xF0, 0x7E, 0x01, 0xF7 }));
	EXPECT_EQ(Messages(events, 17, 5), (std::vector<std::uint32_t>{
		Msg(0xC0, 5, 0), Msg(0x90, 60, 100), Msg(0x80, 60, 0), Msg(0x91, 62, 90), Msg(0x81, 62, 0) }));
	EXPECT_TRUE(AreAllNotesOff(events, 22));

	// Playing again resumes at the end, where the next pass ends at once.
	recorder.clear();
	EXPECT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));
	EXPECT_EQ(CountNoteOns(recorder), 0u);
}

TEST_F(MidiPlayback, LoopsFromTheStartUntilPaused)
{
	CMidi midi;
	ASSERT_TRUE(midi.load(song(MillisecondTicks().noteOn(0, 0, 60, 100).noteOff(20, 0, 60).end(10))));
	ASSERT_TRUE(midi.play(true));
	ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) >= 3; }));
	EXPECT_FALSE(midi.isPaused());
	midi.pause();
	EXPECT_TRUE(midi.isPaused());
	EXPECT_LE(midi.posMillisec(), midi.lengthMillisec());
}

TEST_F(MidiPlayback, ALoopThatTakesNoTimePlaysOnceInsteadOfSpinning)
{
	CMidi midi;
	ASSERT_TRUE(midi.load(song(TrackEvents().noteOn(0, 0, 60, 100).noteOn(0, 0, 64, 100).noteOn(0, 0, 67, 100).end())));
	EXPECT_EQ(midi.lengthMillisec(), 0.0);
	ASSERT_TRUE(midi.play(true));
	ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));
	EXPECT_EQ(CountNoteOns(recorder), 3u);
	EXPECT_TRUE(midi.isPlaying());
}

TEST_F(MidiPlayback, PauseInASustainedNoteSoundsItAgainAfterTheSilentReplay)
{
	CMidi midi;
	ASSERT_TRUE(midi.load(song(MillisecondTicks()
		.event(0, { 0xC0, 10 }).controller(0, 0, 10, 20)
		.noteOn(0, 0, 55, 30).noteOff(10, 0, 55)
		.noteOn(0, 0, 60, 110).noteOff(1500, 0, 60).end())));
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) == 2; }));
	midi.pause();
	EXPECT_TRUE(midi.isPaused());
	const double paused = midi.posMillisec();
	// The position is where the wait was cut short, not the end of the gap.
	EXPECT_GE(paused, 10.0);
	EXPECT_LT(paused, 1510.0);
	std::vector<Event> events = recorder.events();
	ASSERT_GE(events.size(), 2048u);
	EXPECT_TRUE(AreAllNotesOff(events, events.size() - 2048));

	recorder.clear();
	ASSERT_TRUE(midi.play(false));
	EXPECT_FALSE(midi.isPaused());
	ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));
	events = recorder.events();
	// Program and controller again, the short note that ended before the position left silent,
	// the held note sounded, then its note-off in time.
	ASSERT_EQ(events.size(), 4u + 2048u) << "the resumed pass is the last";
	EXPECT_EQ(Messages(events, 0, 4), (std::vector<std::uint32_t>{
		Msg(0xC0, 10, 0), Msg(0xB0, 10, 20), Msg(0x90, 60, 110), Msg(0x80, 60, 0) }));
	EXPECT_DOUBLE_EQ(midi.posMillisec(), 1510.0);
}

// Unloaded at every moment around a short song's end (playing, parking there, parked): the
// thread always ends, and nothing is left paused for the next song.
TEST_F(MidiPlayback, UnloadAroundTheSongsEndAlwaysEndsThePlayback)
{
	CMidi midi;
	const String file = song(MillisecondTicks().noteOn(0, 0, 60, 100).noteOff(2, 0, 60).end());
	for (int i = 0; i < 200; ++i)
	{
		// Loading unloads the song before.
		ASSERT_TRUE(midi.load(file));
		ASSERT_FALSE(midi.isPlaying()) << "round " << i;
		ASSERT_FALSE(midi.isPaused()) << "round " << i;
		ASSERT_TRUE(midi.play(false));
		std::this_thread::sleep_for(std::chrono::microseconds(i * 20));
	}
}

TEST_F(MidiPlayback, StopGoesBackToTheStartAndSetPositionIsWhereItResumes)
{
	CMidi midi;
	TrackEvents notes = MillisecondTicks();
	for (std::uint8_t i = 0; i < 6; ++i)
	{
		notes.noteOn(i == 0 ? 0 : 90, 0, std::uint8_t(60 + i), 100).noteOff(10, 0, std::uint8_t(60 + i));
	}
	ASSERT_TRUE(midi.load(song(notes.end())));
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) >= 1; }));
	midi.stop();
	EXPECT_TRUE(midi.isPaused());
	EXPECT_EQ(midi.posMillisec(), 0.0);

	// From the start again: the first note sounds again.
	recorder.clear();
	midi.setPosMillisec(0);
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) >= 1; }));
	midi.pause();
	EXPECT_EQ(Data1(NoteOns(recorder.events()).front()), 60u);

	// From 250 ms: the notes at 0, 100 and 200 ms stay silent, the one at 300 ms is the next.
	recorder.clear();
	midi.setPosMillisec(250);
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));
	const std::vector<Event> notesOn = NoteOns(recorder.events());
	ASSERT_EQ(notesOn.size(), 3u);
	EXPECT_EQ(Data1(notesOn[0]), 63u);
}

TEST_F(MidiPlayback, VolumeChangesAreTakenOnceAndClamped)
{
	CMidi midi;
	ASSERT_TRUE(midi.load(song(TrackEvents().end())));
	// A load always sends the volume once.
	EXPECT_EQ(midi.takeVolumeChange(), Optional<double>(1.0));
	EXPECT_EQ(midi.takeVolumeChange(), none);
	midi.setVolume(1.0);
	EXPECT_EQ(midi.takeVolumeChange(), none) << "unchanged";
	midi.setVolume(-1.0);
	EXPECT_EQ(midi.takeVolumeChange(), Optional<double>(0.0));
	midi.setVolume(2.0);
	EXPECT_EQ(midi.getVolume(), 1.0);
}

TEST_F(MidiPlayback, VolumeGoesOutAsControllerSevenScaledOnEveryChannel)
{
	CMidi midi;
	TrackEvents events = MillisecondTicks().controller(0, 2, 7, 80);
	for (int i = 0; i < 40; ++i)
	{
		events.noteOn(i == 0 ? 0 : 25, 0, 60, 100);
	}
	ASSERT_TRUE(midi.load(song(events.end())));
	ASSERT_TRUE(midi.play(false));
	ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) >= 2; }));
	const std::size_t before = recorder.events().size();
	midi.setVolume(0.5);
	ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) >= 4; }));
	midi.stop();

	const std::vector<Event> all = recorder.events();
	std::vector<std::uint32_t> controllers;
	for (std::size_t i = before; i < all.size(); ++i)
	{
		if ((Status(all[i]) & 0xF0) == 0xB0 && Data1(all[i]) == 7)
		{
			controllers.push_back(all[i].message);
		}
	}
	ASSERT_EQ(controllers.size(), 16u);
	for (std::uint32_t c = 0; c < 16; ++c)
	{
		// The channel whose file set 80 gets half of that.
		EXPECT_EQ(controllers[c], Msg(0xB0 + c, 7, c == 2 ? 40 : 50)) << c;
	}
	// Before the change the file's own 80 went out as it is.
	const std::vector<std::uint32_t> first = Messages(all, 0, before);
	EXPECT_NE(std::find(first.begin(), first.end(), Msg(0xB2, 7, 80)), first.end());
}

TEST(MidiSpeed, IsClampedAndScalesTicks)
{
	struct Case { double set; double stored; };
	for (const Case c : { Case{ 20, 10 }, Case{ 0, 0.1 }, Case{ -3, 0.1 }, Case{ 0.05, 0.1 }, Case{ 2, 2 }, Case{ NAN, 0.1 } })
	{
		CMidi midi;
		midi.setSpeed(c.set);
		EXPECT_DOUBLE_EQ(midi.getSpeed(), c.stored) << c.set;
	}
	CMidi midi;
	// No song yet: no division to divide by.
	EXPECT_EQ(midi.ticksToMillisec(480), 0.0);
}

TEST_F(MidiPlayback, TicksToMillisecondsUseTheFileDivisionAndTheSpeed)
{
	CMidi midi;
	ASSERT_TRUE(midi.load(song(TrackEvents().noteOn(0, 0, 60, 100).end(480))));
	midi.setSpeed(2.0);
	EXPECT_DOUBLE_EQ(midi.ticksToMillisec(480), 250.0);
	// The length is the song's own, at speed 1, whatever the speed was when it was loaded.
	ASSERT_TRUE(midi.load(song(TrackEvents().noteOn(0, 0, 60, 100).end(960))));
	EXPECT_DOUBLE_EQ(midi.lengthMillisec(), 1000.0);
	EXPECT_EQ(midi.getSpeed(), 1.0);
}

TEST_F(MidiPlayback, NothingToPauseOrStopReturnsAtOnce)
{
	CMidi midi;
	midi.pause();
	midi.stop();
	EXPECT_FALSE(midi.isPlaying());
	EXPECT_FALSE(midi.isPaused());
	EXPECT_FALSE(midi.play(false)) << "nothing loaded";
	EXPECT_TRUE(recorder.events().empty());
}

TEST_F(MidiPlayback, ALongGapHoldsUpNeitherPauseNorUnload)
{
	// About 3000 hours between the two notes at the slowest tempo.
	const TrackEvents hours = TrackEvents().tempo(0, 0xFFFFFF).noteOn(0, 0, 60, 100).noteOn(0x0FFFFFFF, 0, 61, 100).end();
	{
		CMidi midi;
		ASSERT_TRUE(midi.load(song(hours)));
		ASSERT_TRUE(midi.play(false));
		ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) == 1; }));
		midi.pause();
		EXPECT_TRUE(midi.isPaused());
		EXPECT_TRUE(midi.play(false));
		// Loading another song stops this one first.
		ASSERT_TRUE(midi.load(song(TrackEvents().noteOn(0, 0, 70, 100).end(), "other.mid")));
		EXPECT_FALSE(midi.isPlaying());
		ASSERT_TRUE(midi.play(false));
		ASSERT_TRUE(WaitFor([&] { return midi.isPaused(); }));
		ASSERT_TRUE(midi.load(song(hours)));
		ASSERT_TRUE(midi.play(false));
		ASSERT_TRUE(WaitFor([&] { return CountNoteOns(recorder) == 4; }));
		// Destroyed while it waits.
	}
	// The first note, sounded again at the resume, the other song's, the first again.
	EXPECT_EQ(CountNoteOns(recorder), 4u);
}

TEST_F(MidiPlayback, AFailedLoadLeavesNothingToPlay)
{
	LogCapture log;
	CMidi midi;
	EXPECT_FALSE(midi.load(dir / "missing.mid"));
	EXPECT_TRUE(log.contains("Midi ファイルのオープンに失敗しました。"));
	EXPECT_FALSE(midi.load(dir.operator/("")));
	WriteFile(dir.nativeChild("bad.mid"), Concat({ Header(0, 1, 480), Track(TrackEvents().event(0, { 0x90, 0x80, 0 }).end()) }));
	EXPECT_FALSE(midi.load(dir / "bad.mid"));
	EXPECT_FALSE(midi.play(false));
	EXPECT_FALSE(midi.isPlaying());
}

namespace
{
	struct PortError
	{
		OpenResult result;
		const char* message;
	};
}

TEST(MidiPort, OpenErrorsAreLoggedAndRefuseTheLoad)
{
	const PortError cases[] = {
		{ OpenResult::BadDeviceId, "midiOutOpen Failed: 指定されたデバイス識別子は範囲外です。" },
		{ OpenResult::Allocated, "midiOutOpen Failed: Midi デバイスは他のアプリケーションに使用されています。" },
		{ OpenResult::NoMemory, "midiOutOpen Failed: システムはメモリを割り当てられないか、またはロックできません。" },
		{ OpenResult::InvalidParameter, "midiOutOpen Failed: 指定されたポインタまたは構造体は無効です。" },
		{ OpenResult::NoDevice, "midiOutOpen Failed: Midi ポートが見つかりませんでした。" },
		{ OpenResult::Other, "" },
	};
	TempDir dir;
	WriteFile(dir.nativeChild("a.mid"), Concat({ Header(0, 1, 480), Track(TrackEvents().end()) }));
	for (const PortError& c : cases)
	{
		platform::midi::SetOutputFactory([&](OpenResult& result) {
			result = c.result;
			return std::unique_ptr<platform::midi::Output>();
		});
		LogCapture log;
		CMidi midi;
		EXPECT_FALSE(midi.openPort());
		EXPECT_FALSE(midi.load(dir / "a.mid"));
		if (*c.message)
		{
			EXPECT_TRUE(log.contains(c.message)) << c.message;
		}
		else
		{
			EXPECT_FALSE(log.contains("midiOutOpen")) << log.text();
		}
	}
	platform::midi::SetOutputFactory(nullptr);
}

TEST_F(MidiPlayback, ProgramsReachTheComponentThroughOrx)
{
	LogCapture log;	// the engine's registry, with its MIDI component
	EXPECT_FALSE(Midi::IsPlaying());
	ASSERT_TRUE(Midi::Load(song(MillisecondTicks().noteOn(0, 0, 60, 100).noteOff(40, 0, 60).end())));
	EXPECT_DOUBLE_EQ(Midi::LengthMillisec(), 40.0);
	Midi::SetSpeed(4.0);
	EXPECT_EQ(Midi::GetSpeed(), 4.0);
	Midi::SetVolume(0.5);
	EXPECT_EQ(Midi::GetVolume(), 0.5);
	ASSERT_TRUE(Midi::Play());
	EXPECT_TRUE(Midi::IsPlaying());
	ASSERT_TRUE(WaitFor([] { return Midi::IsPaused(); }));
	EXPECT_DOUBLE_EQ(Midi::PosMillisec(), 10.0);
	Midi::Stop();
	EXPECT_EQ(Midi::PosMillisec(), 0.0);
	Midi::SetPosMillisec(5.0);
	EXPECT_EQ(Midi::PosMillisec(), 5.0);
	Midi::Pause();
	EXPECT_EQ(CountNoteOns(recorder), 1u);
	EXPECT_FALSE(Midi::Load(dir / "missing.mid"));
	EXPECT_FALSE(Midi::IsPlaying());
}
