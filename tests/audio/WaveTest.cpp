// Wave, the WAV reader and writer and Ogg Vorbis, including damaged files.
#include <gtest/gtest.h>
#include <filesystem>
#include "audio/AudioTestUtil.hpp"
#include "engine/audio/WAVFile.hpp"
#include "engine/audio/Wave.hpp"

using namespace orx;
using orx::test::Bytes;
using orx::test::Riff;

// Checks Wave in memory first, then what loading and saving do with real files. Input files are
// put together by chaining Bytes calls, mostly wrapped by Riff, written to a TempDir and read back
// through Wave::load, the same way a caller gets them. A refused file shows up as an empty Wave,
// so the frame count is the first thing to test. Saved files are checked both by loading them
// again and by their raw header bytes. Each test makes its own waves and folder, so their order
// does not matter.
TEST(Wave, RatesAreClampedAndClearResets)
{
	// 3000 lies below the lowest rate, so the constructor raises it to 4000; the next wave shows
	// that 4000 itself is kept.
	EXPECT_EQ(Wave(0, 3000, 440.0).samplingRate(), 4000u);
	Wave wave(10, 4000);
	EXPECT_EQ(wave.samplingRate(), 4000u);
	wave.setSamplingRate(250000);
	EXPECT_EQ(wave.samplingRate(), 192000u);
	wave.setSamplingRate(192000);
	EXPECT_EQ(wave.samplingRate(), 192000u);
	wave.clear();
	EXPECT_FALSE(wave);
	// clear() resets the rate along with the frames: 192000 goes back to 44100.
	EXPECT_EQ(wave.samplingRate(), 44100u);
}

TEST(Wave, SineToneAndSilentFrames)
{
	// At 4000 frames a second a 1000 Hz tone takes four frames a turn, so the samples fall on the
	// sine values 0, 1, 0 and -1. Full scale is 32767 both ways, which is why the last is -32767
	// and not -32768.
	const Wave tone(4, 4000, 1000.0);
	const int16 expected[4] = { 0, 32767, 0, -32767 };
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(tone[i].left, expected[i]) << i;
		EXPECT_EQ(tone[i].right, expected[i]) << i;
	}
	// Frames made by count are silent, never left over memory.
	Wave wave(1000);
	wave.resize(2000);
	for (uint32 i = 0; i < wave.lengthSample(); ++i)
	{
		ASSERT_EQ(wave[i].left, 0);
		ASSERT_EQ(wave[i].right, 0);
	}
	// A frame is two int16 samples, 4 bytes, so 2000 frames take 8000.
	EXPECT_EQ(wave.sizeBytes(), 8000u);
}

TEST(Wave, ReadsEveryLayoutAndRefusesDamagedFiles)
{
	struct Case
	{
		const char* name;
		std::string bytes;
		// Zero marks a file that must be refused. Otherwise this counts the whole frames really
		// present: "truncated data" claims 1000 bytes but holds 8, which gives 2 frames.
		uint32 frames;
		int16 left0, right0;
		uint32 rate;
	};
	const std::string stereo16 = Bytes().i16(1000).i16(-1000).i16(2000).i16(-2000).str();
	// Unsigned 8-bit samples become (value - 128) * 256, so 255 gives 32512, and mono fills both
	// sides. Floats are held to -1..1 and scaled by 32767, so -2.0 gives -32767. A chunk of odd
	// size is followed by a pad byte, as after the 3 bytes of LIST. The JUNK size 0xFFFFFFF8 plus
	// its 8-byte header makes 2^32, which is 0 in 32 bits: a reader adding them that way would
	// stay on the same chunk for ever.
	const Case cases[] = {
		{ "16-bit stereo", Riff(Bytes().fmt(1, 2, 22050, 16).text("data").u32(8).str() + stereo16), 2, 1000, -1000, 22050 },
		{ "18-byte fmt chunk", Riff(Bytes().text("fmt ").u32(18).u16(1).u16(2).u32(44100).u32(176400).u16(4).u16(16).u16(0)
			.text("data").u32(8).str() + stereo16), 2, 1000, -1000, 44100 },
		{ "odd LIST chunk before data", Riff(Bytes().fmt(1, 2, 44100, 16).text("LIST").u32(3).text("abc").u8(0)
			.text("data").u32(8).str() + stereo16), 2, 1000, -1000, 44100 },
		{ "data before fmt is skipped", Riff(Bytes().text("data").u32(4).i16(7).i16(7).fmt(1, 2, 44100, 16)
			.text("data").u32(8).str() + stereo16), 2, 1000, -1000, 44100 },
		{ "8-bit mono", Riff(Bytes().fmt(1, 1, 8000, 8).text("data").u32(3).u8(0).u8(128).u8(255).u8(0).str()), 3, -32768, -32768, 8000 },
		{ "8-bit stereo", Riff(Bytes().fmt(1, 2, 8000, 8).text("data").u32(2).u8(255).u8(0).str()), 1, 32512, -32768, 8000 },
		{ "16-bit mono", Riff(Bytes().fmt(1, 1, 44100, 16).text("data").u32(4).i16(-5).i16(9).str()), 2, -5, -5, 44100 },
		{ "extensible header with 16 bits", Riff(Bytes().fmt(0xFFFE, 2, 44100, 16).text("data").u32(8).str() + stereo16), 2, 1000, -1000, 44100 },
		{ "float stereo clamped", Riff(Bytes().fmt(3, 2, 48000, 32).text("data").u32(16).f32(1.5f).f32(-2.0f).f32(0.5f).f32(0.0f).str()),
			2, 32767, -32767, 48000 },
		{ "float NaN is silence", Riff(Bytes().fmt(3, 1, 48000, 32).text("data").u32(4).u32(0x7FC00000).str()), 1, 0, 0, 48000 },
		{ "rate below the range", Riff(Bytes().fmt(1, 2, 3000, 16).text("data").u32(8).str() + stereo16), 2, 1000, -1000, 4000 },
		{ "truncated data", Riff(Bytes().fmt(1, 2, 44100, 16).text("data").u32(1000).str() + stereo16), 2, 1000, -1000, 44100 },
		{ "data size beyond any file", Riff(Bytes().fmt(1, 2, 44100, 16).text("data").u32(0xFFFFFFFF).str() + stereo16 + "\x01"),
			2, 1000, -1000, 44100 },
		{ "half a frame only", Riff(Bytes().fmt(1, 2, 44100, 16).text("data").u32(2).i16(5).str()), 0, 0, 0, 0 },
		{ "24-bit", Riff(Bytes().fmt(1, 2, 44100, 24).text("data").u32(6).fill(6).str()), 0, 0, 0, 0 },
		{ "3 channels", Riff(Bytes().fmt(1, 3, 44100, 16).text("data").u32(6).fill(6).str()), 0, 0, 0, 0 },
		{ "8-bit A-law", Riff(Bytes().fmt(6, 1, 8000, 8).text("data").u32(4).u8(0xD5).u8(0x55).u8(0x2A).u8(0xAA).str()), 0, 0, 0, 0 },
		{ "8-bit mu-law", Riff(Bytes().fmt(7, 2, 8000, 8).text("data").u32(4).u8(0xFF).u8(0x7F).u8(0x80).u8(0x00).str()), 0, 0, 0, 0 },
		{ "32-bit integer", Riff(Bytes().fmt(1, 2, 44100, 32).text("data").u32(8).fill(8).str()), 0, 0, 0, 0 },
		{ "no channels", Riff(Bytes().fmt(1, 0, 44100, 16).text("data").u32(8).fill(8).str()), 0, 0, 0, 0 },
		{ "short fmt chunk", Riff(Bytes().text("fmt ").u32(12).u16(1).u16(2).u32(44100).u32(176400)
			.text("data").u32(8).str() + stereo16), 0, 0, 0, 0 },
		{ "fmt cut by the end of file", Riff(Bytes().text("fmt ").u32(16).u16(1).u16(2).u32(44100).str()), 0, 0, 0, 0 },
		{ "chunk size past the end", Riff(Bytes().text("LIST").u32(0xFFFFFFF0).fmt(1, 2, 44100, 16).text("data").u32(8).str() + stereo16),
			0, 0, 0, 0 },
		{ "chunk size wrapping onto itself", Riff(Bytes().text("JUNK").u32(0xFFFFFFF8).fmt(1, 2, 44100, 16).text("data").u32(8).str() + stereo16),
			0, 0, 0, 0 },
		{ "no data chunk", Riff(Bytes().fmt(1, 2, 44100, 16).str()), 0, 0, 0, 0 },
		{ "not WAVE", Bytes().text("RIFF").u32(100).text("AVI ").fill(32).str(), 0, 0, 0, 0 },
		{ "shorter than 16 bytes", "RIFF\x04\0\0\0WAVE", 0, 0, 0, 0 },
	};
	orx::test::TempDir dir;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The cases share one file name, so each write has to replace the bytes of the case
		// before.
		dir.writeBytes("case.wav", c.bytes);
		const Wave wave = Wave::load(dir / "case.wav");
		// This has to be an ASSERT: with too few frames, wave[0] below would have nothing to read.
		ASSERT_EQ(wave.lengthSample(), c.frames);
		if (c.frames)
		{
			EXPECT_EQ(wave[0].left, c.left0);
			EXPECT_EQ(wave[0].right, c.right0);
			EXPECT_EQ(wave.samplingRate(), c.rate);
		}
	}
}

TEST(Wave, EightBitMonoLevels)
{
	orx::test::TempDir dir;
	// Three data bytes are an odd size, so the fourth is padding and must not turn into a frame.
	dir.writeBytes("m.wav", Riff(Bytes().fmt(1, 1, 8000, 8).text("data").u32(3).u8(0).u8(128).u8(255).u8(0).str()));
	const Wave wave = Wave::load(dir / "m.wav");
	ASSERT_EQ(wave.lengthSample(), 3u);
	EXPECT_EQ(wave[0].left, -32768);
	EXPECT_EQ(wave[1].left, 0);
	EXPECT_EQ(wave[2].left, 32512);
}

TEST(Wave, WavRoundTripAndSavingRules)
{
	orx::test::TempDir dir;
	Wave wave(1234, 22050, 441.0);
	// Both ends of the int16 range, different on each side, so that clipping or swapped channels
	// would show in the memcmp below.
	wave[5] = WaveSample{ -32768, 32767 };
	// Neither out nor out/sub exists yet; save() has to make them.
	ASSERT_TRUE(wave.save(dir / "out/sub/a.wav"));
	EXPECT_EQ(std::filesystem::file_size(dir.nativeChild("out/sub/a.wav")), 44u + 4u * 1234u);
	const Wave back = Wave::load(dir / "out/sub/a.wav");
	ASSERT_EQ(back.lengthSample(), 1234u);
	EXPECT_EQ(back.samplingRate(), 22050u);
	EXPECT_EQ(std::memcmp(back.data(), wave.data(), wave.sizeBytes()), 0);

	// Every header field as a reader of 16-bit stereo PCM expects it.
	const std::string header = dir.readBytes("out/sub/a.wav").substr(0, 44);
	// memcpy reads the field without a misaligned pointer. The bytes are taken in host order, so
	// the expected values need a little-endian machine, the order RIFF uses.
	const auto u32 = [&](const size_t at) { uint32 v = 0; std::memcpy(&v, header.data() + at, 4); return v; };
	const auto u16 = [&](const size_t at) { uint16 v = 0; std::memcpy(&v, header.data() + at, 2); return uint32(v); };
	EXPECT_EQ(header.substr(0, 4), "RIFF");
	// The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
	EXPECT_EQ(u32(4), 36u + 4u * 1234u);
	EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
	EXPECT_EQ(u32(16), 16u);
	EXPECT_EQ(u16(20), 1u);
	EXPECT_EQ(u16(22), 2u);
	EXPECT_EQ(u32(24), 22050u);
	EXPECT_EQ(u32(28), 22050u * 4u);	// byte rate
	EXPECT_EQ(u16(32), 4u);	// block align
	EXPECT_EQ(u16(34), 16u);
	EXPECT_EQ(header.substr(36, 4), "data");
	EXPECT_EQ(u32(40), 4u * 1234u);

	// An unknown extension is written as WAV under that very path.
	ASSERT_TRUE(wave.save(dir / "a.txt"));
	EXPECT_EQ(dir.readBytes("a.txt").substr(0, 4), "RIFF");
	EXPECT_EQ(Wave::load(dir / "a.txt").lengthSample(), 1234u);	// the RIFF bytes decide, not the extension
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("a.txt.part")));

	// An empty Wave writes nothing.
	EXPECT_FALSE(Wave().save(dir / "empty.wav"));
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("empty.wav")));
}

TEST(Wave, UnknownAndMissingFilesLoadEmpty)
{
	orx::test::TempDir dir;
	dir.writeBytes("id3.bin", "ID3\x04\0\0\0\0\0\0 and more bytes here");
	EXPECT_FALSE(Wave::load(dir / "id3.bin"));
	EXPECT_FALSE(Wave::load(dir / "missing.wav"));
	// Three bytes, one too few for the "OggS" mark that starts an Ogg page.
	dir.writeBytes("short.ogg", "Ogg");
	EXPECT_FALSE(Wave::load(dir / "short.ogg"));
	// First bytes decide over the extension: a real Ogg Vorbis file named .wav loads through the
	// Vorbis reader (the WAV reader would find no RIFF header and give nothing).
	ASSERT_TRUE(Wave(20000, 22050, 440.0).save(dir / "real.ogg"));
	std::filesystem::rename(dir.nativeChild("real.ogg"), dir.nativeChild("fake.wav"));
	const Wave vorbis = Wave::load(dir / "fake.wav");
	// 20000 frames went in. Only a loose lower bound is asked for here, while the rate has to
	// match exactly.
	EXPECT_GT(vorbis.lengthSample(), 15000u);
	EXPECT_EQ(vorbis.samplingRate(), 22050u);
}

// A RIFF file holds at most 2^32 - 1 bytes after its first 8: the header of more frames would wrap
// its sizes, so none is made and the writer refuses the Wave.
TEST(Wave, WAVHeaderRefusesWhatRIFFCannotHold)
{
	// The limit follows from 4 * frames + 36 <= 2^32 - 1, which gives 1073741814 frames and a RIFF
	// size of 4294967292.
	const Optional<WAVHeader> largest = MakeWAVHeader(WAVMaxFrames, 44100);
	ASSERT_TRUE(largest);
	uint32 riffSize = 0, dataSize = 0;
	std::memcpy(&riffSize, largest->data() + 4, 4);
	std::memcpy(&dataSize, largest->data() + 40, 4);
	EXPECT_EQ(uint64(dataSize), WAVMaxFrames * 4);
	EXPECT_EQ(uint64(riffSize), WAVMaxFrames * 4 + 36);
	// Sizes go up in steps of 4, so lying this close to the top proves that not one more frame
	// would fit.
	EXPECT_GE(riffSize, 0xFFFFFFFFu - 4);
	// One frame above the limit brings the RIFF size to 2^32, 2^30 frames bring the data size
	// there, and 2^32 frames would wrap the count itself to 0 in 32 bits.
	for (const uint64 frames : { WAVMaxFrames + 1, uint64(1) << 30, uint64(1) << 32 })
	{
		SCOPED_TRACE(frames);
		EXPECT_FALSE(MakeWAVHeader(frames, 44100));
	}
}
