// The Standard MIDI File parser on hand-built files: the header, each kind of event, the merge of
// tracks, the song length, and every malformed piece refused with its reason.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "MidiWriter.hpp"
#include "engine/audio/MidiFile.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using namespace orx::test;

namespace
{
	bool Parse(const MidiBytes& bytes, MidiSong& song)
	{
		return ParseMidi(bytes.data(), bytes.size(), song);
	}

	// A note played on channel 0 for a quarter note.
	TrackEvents OneNote()
	{
		return TrackEvents().noteOn(0, 0, 60, 100).noteOff(480, 0, 60).end();
	}

	// One malformed file with the outcome it must produce. PrintTo and the suite's name generator
	// both use the name, so a failure is reported by case instead of by raw bytes.
	struct BadFile
	{
		// Becomes the suffix of the test's name, so it must be unique and hold only letters and
		// digits.
		const char* name;
		MidiBytes bytes;
		const char* message;	// the reason logged, or "" when the file is refused without one
	};

	// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace
	// of BadFile.
	void PrintTo(const BadFile& c, std::ostream* os)
	{
		*os << c.name;
	}

	class MidiFileRefused : public ::testing::TestWithParam<BadFile>
	{
	};

	// Serves twice: as the expected message of the structural faults, and as the second line that
	// must follow a more specific message about a bad byte or length.
	const char* BadTrack = "Midi ファイルに不正なトラックが存在します。";

	std::vector<BadFile> BadFiles()
	{
		// A valid track, put behind the broken headers so that the header is the only reason left
		// to refuse the file.
		const MidiBytes fine = Track(OneNote());
		// The sizes are chosen to fail narrowly. HeaderCutShort has 11 of the 14 header bytes, and
		// the division 0xE728 has the top bit that marks SMPTE time. MetaLengthPastTheChunk claims
		// 0x40 (64) bytes where a handful remain, and the SysEx claims 127 with two left.
		// DeltaOfFiveBytes sets the continuation bit in four bytes running, while a delta may take
		// four bytes at most.
		return {
			{ "NoHeaderTag", Concat({ { 'R', 'I', 'F', 'F' }, Big32(6), Big16(0), Big16(1), Big16(480), fine }), "" },
			{ "HeaderLength7", Concat({ Header(0, 1, 480, 7), fine }), "" },
			{ "HeaderCutShort", MidiBytes{ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0 }, "" },
			{ "DivisionZero", Concat({ Header(0, 1, 0), fine }), "Midi ファイルの分解能が 0 です。" },
			{ "SmpteDivision", Concat({ Header(0, 1, 0xE728), fine }), "SMPTE 形式の時間単位の Midi ファイルには対応していません。" },
			{ "ZeroTracksFormat0", Header(0, 0, 480), "Midi ファイルにトラックがありません。" },
			{ "ZeroTracksFormat1", Concat({ Header(1, 0, 480), fine }), "Midi ファイルにトラックがありません。" },
			{ "FewerTracksThanTheHeaderSays", Concat({ Header(1, 2, 480), fine }), BadTrack },
			{ "NotATrackChunkAtTheEnd", Concat({ Header(0, 1, 480), { 'M', 'T', 'r' } }), BadTrack },
			{ "ChunkEndsBeforeEndOfTrack", Concat({ Header(0, 1, 480), Track(OneNote(), 8) }), BadTrack },
			{ "FileEndsBeforeEndOfTrack", Concat({ Header(0, 1, 480), Track(TrackEvents().noteOn(0, 0, 60, 100)) }), BadTrack },
			{ "NoteCutAtTheChunkEnd", Concat({ Header(0, 1, 480), Track(TrackEvents().raw({ 0x00, 0x90, 60 })) }), BadTrack },
			{ "MetaLengthPastTheChunk", Concat({ Header(0, 1, 480), Track(TrackEvents().raw({ 0x00, 0xFF, 0x01, 0x40, 'a', 'b' }).end()) , }), BadTrack },
			{ "SysExLengthPastTheChunk", Concat({ Header(0, 1, 480), Track(TrackEvents().raw({ 0x00, 0xF0, 0x7F, 0x7E, 0xF7 })) }), BadTrack },
			{ "DeltaOfFiveBytes", Concat({ Header(0, 1, 480), Track(TrackEvents().raw({ 0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100 }).end()) }), BadTrack },
			{ "RunningStatusWithoutStatus", Concat({ Header(0, 1, 480), Track(TrackEvents().event(0, { 60, 100 }).end()) }), "Midi ファイルのステータスバイトが不正です。" },
			{ "NoteNumberOf0x80", Concat({ Header(0, 1, 480), Track(TrackEvents().event(0, { 0x90, 0x80, 100 }).end()) }), "Midi ファイルのデータバイトが不正です。" },
			{ "VelocityOf0xFF", Concat({ Header(0, 1, 480), Track(TrackEvents().event(0, { 0x90, 60, 0xFF }).end()) }), "Midi ファイルのデータバイトが不正です。" },
			{ "ProgramOf0x90", Concat({ Header(0, 1, 480), Track(TrackEvents().event(0, { 0xC0, 0x90 }).end()) }), "Midi ファイルのデータバイトが不正です。" },
			{ "TempoOfFourBytes", Concat({ Header(0, 1, 480), Track(TrackEvents().meta(0, 0x51, { 0x07, 0xA1, 0x20, 0x00 }).end()) }), "Midi ファイルの固定長メタイベントのデータ長が不正です。" },
			{ "EndOfTrackWithData", Concat({ Header(0, 1, 480), Track(TrackEvents().meta(0, 0x2F, { 1 })) }), "Midi ファイルの固定長メタイベントのデータ長が不正です。" },
			{ "UnknownChunkPastTheFile", Concat({ Header(0, 1, 480), { 'X', 'Y', 'Z', 'W' }, Big32(1000), fine }), BadTrack },
		};
	}
}

TEST_P(MidiFileRefused, WithItsReason)
{
	const BadFile& c = GetParam();
	LogCapture log;
	MidiSong song;
	EXPECT_FALSE(Parse(c.bytes, song));
	// A refused file must leave no events behind, even if the fault comes after some valid ones.
	EXPECT_TRUE(song.events.empty());
	if (*c.message)
	{
		EXPECT_TRUE(log.contains(c.message)) << log.text();
	}
	else
	{
		// Each message in the table contains "Midi", so its absence shows that the file was
		// refused without a reason.
		EXPECT_FALSE(log.contains("Midi")) << log.text();
	}
	// Matches the status byte, data byte and fixed-length meta messages. BadTrack words it
	// differently and does not match, so purely structural faults skip this check.
	if (std::string(c.message).find("不正です") != std::string::npos)
	{
		EXPECT_TRUE(log.contains(BadTrack));
	}
}

INSTANTIATE_TEST_SUITE_P(Midi, MidiFileRefused, ::testing::ValuesIn(BadFiles()),
	[](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(MidiFile, ReadsEveryKindOfEvent)
{
	const MidiBytes file = Concat({ Header(0, 1, 96), Track(TrackEvents()
		.meta(0, 0x03, { 'S', 'o', 'n', 'g' })
		.event(0, { 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7 })
		.event(0, { 0xC1, 5 })
		.event(10, { 0xE2, 0x00, 0x40 })
		.noteOn(20, 3, 64, 90)
		.raw({ 5, 67, 80 })	// running status: another note-on
		.event(7, { 0xF7, 0x02, 0xF8, 0xFA })	// an escape keeps its bytes and is not misread
		.end(3)) });
	MidiSong song;
	ASSERT_TRUE(Parse(file, song));
	EXPECT_EQ(song.division, 96);
	// Seven events and the End-of-Track, which a format 0 file keeps.
	ASSERT_EQ(song.events.size(), 8u);

	const MidiEvent& text = song.events[0];
	EXPECT_EQ(text.status, 0xFF);
	EXPECT_EQ(text.metaType, 0x03);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(song.dataOf(text)), text.length), "Song");

	const MidiEvent& sysex = song.events[1];
	EXPECT_EQ(sysex.status, 0xF0);
	// The file gives the length as 5; the stored data puts the 0xF0 status in front, which makes
	// 6.
	ASSERT_EQ(sysex.length, 6u);
	EXPECT_EQ(MidiBytes(song.dataOf(sysex), song.dataOf(sysex) + 6), (MidiBytes{ 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 }));

	EXPECT_EQ(song.events[2].status, 0xC1);
	EXPECT_EQ(song.events[2].data1, 5);
	// A program change carries one data byte, so the second reads as 0.
	EXPECT_EQ(song.events[2].data2, 0);
	EXPECT_EQ(song.events[3].delta, 10u);
	EXPECT_EQ(song.events[3].data2, 0x40);

	EXPECT_EQ(song.events[4].status, 0x93);
	// The raw bytes 5, 67, 80 hold no status: 5 is the delta, and 0x93 carries over from the note
	// before.
	EXPECT_EQ(song.events[5].status, 0x93);
	EXPECT_EQ(song.events[5].delta, 5u);
	EXPECT_EQ(song.events[5].data1, 67);
	EXPECT_EQ(song.events[5].data2, 80);

	const MidiEvent& escape = song.events[6];
	EXPECT_EQ(escape.status, 0xF7);
	// Unlike the SysEx, an escape stores only its payload, without the leading 0xF7.
	EXPECT_EQ(escape.length, 2u);
	EXPECT_EQ(song.events[7].metaType, 0x2F);
	EXPECT_EQ(song.events[7].delta, 3u);
}

TEST(MidiFile, SkipsUnknownChunksAndMetaEvents)
{
	// The header's count of 2 covers only the real tracks. The unknown chunks before and between
	// them, one of them empty, must not use it up.
	const MidiBytes file = Concat({ Header(1, 2, 480),
		{ 'X', 'F', 'I', 'H' }, Big32(3), { 1, 2, 3 },
		Track(TrackEvents().meta(0, 0x4B, { 9, 9, 9 }).noteOn(0, 0, 60, 100).end()),
		{ 'J', 'U', 'N', 'K' }, Big32(0),
		Track(TrackEvents().meta(10, 0x60, {}).noteOn(0, 1, 62, 100).end()) });
	MidiSong song;
	ASSERT_TRUE(Parse(file, song));
	std::vector<std::uint8_t> statuses;
	for (const MidiEvent& e : song.events)
	{
		statuses.push_back(e.status);
	}
	// The unknown meta events are kept as events that do nothing; the merged list ends with a zeroed one.
	EXPECT_EQ(statuses, (std::vector<std::uint8_t>{ 0xFF, 0x90, 0xFF, 0x91, 0x00 }));
}

TEST(MidiFile, ChunkLongerThanTheFileIsReadToItsEndOfTrack)
{
	// The chunk claims 4000 bytes, but End-of-Track comes before the data runs out, so the wrong
	// length does no harm.
	const MidiBytes file = Concat({ Header(0, 1, 480), Track(OneNote(), 4000) });
	MidiSong song;
	ASSERT_TRUE(Parse(file, song));
	EXPECT_EQ(song.events.size(), 3u);
}

TEST(MidiFile, TracksMergeByTimeAndTrackOrderAtTheSameTick)
{
	const MidiBytes file = Concat({ Header(1, 3, 480),
		Track(TrackEvents().noteOn(0, 0, 60, 100).noteOn(480, 0, 61, 100).end(100)),
		Track(TrackEvents().noteOn(0, 1, 70, 100).noteOn(240, 1, 71, 100).noteOn(240, 1, 72, 100).end()),
		Track(TrackEvents().noteOn(480, 2, 80, 100).end()) });
	MidiSong song;
	ASSERT_TRUE(Parse(file, song));
	struct Expected { std::uint8_t note; std::uint32_t delta; };
	// Deltas are recomputed against the previous merged event. Note 61 lies 480 ticks into its own
	// track but follows 71 at tick 240, so its delta becomes 240. Notes 72 and 80 share tick 480
	// with it and get 0, in track order.
	const std::vector<Expected> expected{ { 60, 0 }, { 70, 0 }, { 71, 240 }, { 61, 240 }, { 72, 0 }, { 80, 0 } };
	ASSERT_EQ(song.events.size(), expected.size() + 1);
	for (std::size_t i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(song.events[i].data1, expected[i].note) << i;
		EXPECT_EQ(song.events[i].delta, expected[i].delta) << i;
	}
	// No End-of-Track is copied; one zeroed event ends the list.
	EXPECT_EQ(song.events.back().status, 0);
	// The 100 ticks before the first track's End-of-Track are dropped with it.
	EXPECT_EQ(song.events.back().delta, 0u);
}

TEST(MidiFile, FormatZeroPlaysTheFirstTrackOnly)
{
	const MidiBytes file = Concat({ Header(0, 2, 480), Track(OneNote()), Track(TrackEvents().noteOn(0, 5, 50, 1).end()) });
	MidiSong song;
	ASSERT_TRUE(Parse(file, song));
	// Note-on, note-off and End-of-Track of the first track; the second track would have added a
	// note on channel 5.
	ASSERT_EQ(song.events.size(), 3u);
	EXPECT_EQ(song.events.back().metaType, 0x2F);
}

TEST(MidiFile, LengthFollowsTheTempoInForceBeforeEachEvent)
{
	// 480 ticks at 500000 us, then 480 at 250000 us, then 960 at 1000000 us.
	const MidiBytes file = Concat({ Header(0, 1, 480), Track(TrackEvents()
		.noteOn(0, 0, 60, 100).tempo(480, 250000).noteOff(480, 0, 60).tempo(0, 1000000).end(960)) });
	MidiSong song;
	ASSERT_TRUE(Parse(file, song));
	// A tempo event's own delta still runs at the old tempo. Counting the first 480 ticks at
	// 250000 us would give 2500 ms instead of 2750.
	EXPECT_DOUBLE_EQ(MidiSongLength(song), 500.0 + 250.0 + 2000.0);
}

TEST(MidiFile, TicksToMillisecondsNeverDividesByZero)
{
	// 480 ticks at division 480 are one quarter note of 500 ms, halved by speed 2.
	EXPECT_DOUBLE_EQ(MidiTicksToMillisec(480, 500000, 480, 2.0), 250.0);
	EXPECT_DOUBLE_EQ(MidiTicksToMillisec(96, 600000, 96, 1.0), 600.0);
	// A zero division or speed yields exactly 0, not infinity, so a length or position computed
	// from it stays finite.
	EXPECT_EQ(MidiTicksToMillisec(480, 500000, 0, 1.0), 0.0);
	EXPECT_EQ(MidiTicksToMillisec(480, 500000, 480, 0.0), 0.0);
}
