// Ogg Vorbis through our writer and from files made by ffmpeg, including damaged and chained ones.
#include <gtest/gtest.h>
#include <filesystem>
#include "audio/AudioTestUtil.hpp"
#include "engine/audio/Wave.hpp"

using namespace orx;
using orx::test::Ffmpeg;
using orx::test::Quote;

namespace
{
	// Checks what Wave saves to and loads from Ogg Vorbis by frame count and RMS level, and
	// against oggdec's samples in the last test. Each test works in a TempDir of its own; inputs
	// come from Wave::save, from ffmpeg, or from ffmpeg's bytes joined or damaged in memory and
	// written back. OggCrc lets a test edit a page and seal it again: it takes the page with its
	// checksum field zeroed and runs the CRC high bit first, from 0, with no final inversion.
	uint32_t OggCrc(const std::string& page)
	{
		uint32_t crc = 0;
		for (const unsigned char byte : page)
		{
			crc ^= uint32_t(byte) << 24;
			for (int i = 0; i < 8; ++i)
			{
				crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
			}
		}
		return crc;
	}

	// The options in extra follow the input, so they shape the output: every file starts from the
	// same half second, 22050 frames. A failed ffmpeg run is only an EXPECT, because ASSERT cannot
	// be used in a function that returns a value, so the caller goes on to load a missing file.
	std::string Sine(const orx::test::TempDir& dir, const std::string& name, const std::string& extra)
	{
		const std::string path = dir.nativeChild(name);
		EXPECT_TRUE(Ffmpeg("-f lavfi -i sine=frequency=500:sample_rate=44100:duration=0.5 " + extra + " -c:a libvorbis " + Quote(path)));
		return path;
	}
}

TEST(Ogg, RoundTripThroughOurWriterKeepsEveryFrame)
{
	orx::test::TempDir dir;
	struct Case { const char* name; uint32 frames; uint32 rate; };
	const Case cases[] = { { "one second", 44100, 44100 }, { "shorter than one block", 1000, 48000 }, { "exact blocks", 8192, 22050 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Wave wave(c.frames, c.rate, 440.0);
		for (uint32 i = 0; i < c.frames; ++i)
		{
			// Unequal gains leave the right channel at about half the left's RMS, far outside the
			// 10% tolerance below, so swapped or merged channels fail.
			wave[i].left = static_cast<int16>(wave[i].left / 2);
			wave[i].right = static_cast<int16>(wave[i].right / 4);
		}
		ASSERT_TRUE(wave.save(dir / "a.ogg"));
		EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("a.ogg.part")));
		const Wave back = Wave::load(dir / "a.ogg");
		ASSERT_EQ(back.lengthSample(), c.frames);
		EXPECT_EQ(back.samplingRate(), c.rate);
		const double rmsL = orx::test::Rms(wave, 0, c.frames), rmsR = orx::test::Rms(wave, 0, c.frames, true);
		// Vorbis is lossy, so levels are compared, not samples.
		EXPECT_NEAR(orx::test::Rms(back, 0, c.frames), rmsL, rmsL * 0.1);
		EXPECT_NEAR(orx::test::Rms(back, 0, c.frames, true), rmsR, rmsR * 0.1);
	}
}

TEST(Ogg, MonoLoadsWithEqualChannelsAndSixChannelsLoadEmpty)
{
	orx::test::TempDir dir;
	Sine(dir, "mono.ogg", "-ac 1");
	const Wave mono = Wave::load(dir / "mono.ogg");
	ASSERT_NEAR(mono.lengthSample(), 22050.0, 10.0);
	bool equal = true;
	for (uint32 i = 0; i < mono.lengthSample(); ++i)
	{
		// Gathered into one flag so that a mismatch gives one failure and not thousands.
		equal = equal && mono[i].left == mono[i].right;
	}
	EXPECT_TRUE(equal);
	EXPECT_GT(orx::test::Rms(mono, 0, mono.lengthSample()), 1000.0);

	Sine(dir, "six.ogg", "-ac 6");
	EXPECT_FALSE(Wave::load(dir / "six.ogg"));
}

TEST(Ogg, ChainedLinksOfChangingChannelCountsDecodeWhole)
{
	orx::test::TempDir dir;
	Sine(dir, "mono.ogg", "-ac 1");
	Sine(dir, "stereo.ogg", "-ac 2 -af volume=0.5");
	// Ogg allows whole streams to follow one another, so joining the bytes makes a valid chained
	// file of 22050 + 22050 frames.
	dir.writeBytes("chain.ogg", dir.readBytes("mono.ogg") + dir.readBytes("stereo.ogg"));
	const Wave wave = Wave::load(dir / "chain.ogg");
	ASSERT_NEAR(wave.lengthSample(), 44100.0, 20.0);
	// Both links decoded: sound in each half.
	EXPECT_GT(orx::test::Rms(wave, 1000, 20000), 1000.0);
	// The second link starts near frame 22050, so this window lies wholly inside it. Its limit is
	// half the first one's because volume=0.5 halves the tone.
	EXPECT_GT(orx::test::Rms(wave, 24000, 43000), 500.0);
}

TEST(Ogg, BadTotalsAndDamageNeverOverallocateOrCrash)
{
	orx::test::TempDir dir;
	Sine(dir, "good.ogg", "-ac 2");
	const std::string good = dir.readBytes("good.ogg");
	const Wave reference = Wave::load(dir / "good.ogg");
	ASSERT_TRUE(reference);

	// The last page claims an enormous total; the CRC is made right so the page is believed.
	std::string huge = good;
	const size_t last = huge.rfind("OggS");
	ASSERT_NE(last, std::string::npos);
	const uint64_t granule = uint64_t(1) << 40;
	std::memcpy(&huge[last + 6], &granule, 8);
	// The checksum is defined over the page with its own four bytes at offset 22 zero, so they are
	// cleared before OggCrc runs and filled in after it.
	std::memset(&huge[last + 22], 0, 4);
	const uint32_t crc = OggCrc(huge.substr(last));
	std::memcpy(&huge[last + 22], &crc, 4);
	dir.writeBytes("huge.ogg", huge);
	const Wave hugeWave = Wave::load(dir / "huge.ogg");
	// Believed, 2^40 frames of two 16-bit samples would ask for 4 TiB. The length must follow what
	// was decoded, with 4096 frames of slack.
	EXPECT_LE(hugeWave.lengthSample(), reference.lengthSample() + 4096);

	struct Case { const char* name; std::string bytes; };
	const Case cases[] = {
		{ "truncated in the middle", good.substr(0, good.size() / 2) },
		{ "headers only", good.substr(0, 4000) },
		{ "junk after the stream", good + std::string(5000, '\x5A') },
		{ "bytes flipped in the audio", [&] { std::string s = good; for (size_t i = s.size() / 2; i < s.size() / 2 + 64; ++i) s[i] ^= 0x55; return s; }() },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		dir.writeBytes("bad.ogg", c.bytes);
		const Wave wave = Wave::load(dir / "bad.ogg");
		// Only the upper bound is fixed: damaged input may load short or empty.
		EXPECT_LE(wave.lengthSample(), reference.lengthSample() + 4096);
	}
}

// The decoded frames are oggdec's 16-bit output sample for sample (a mono sample in both
// channels): for music, for a mono file, and for long silence, which holds more frames per
// byte than a stated length is believed for, so the Wave grows past its first size.
TEST(Ogg, DecodesSampleForSampleAsOggdec)
{
	orx::test::TempDir dir;
	struct Case { const char* name; std::string source; int channels; };
	const Case cases[] = {
		{ "stereo music", "-f lavfi -i \"aevalsrc=0.3*sin(2*PI*220*t)+0.05*(random(0)-0.5)|0.3*sin(2*PI*331*t):s=44100:d=3\"", 2 },
		{ "mono", "-f lavfi -i sine=frequency=500:sample_rate=22050:duration=2 -ac 1", 1 },
		{ "a tone then silence", "-f lavfi -i \"sine=frequency=700:sample_rate=44100:duration=0.5,apad=whole_dur=30\" -ac 2", 2 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string ogg = dir.nativeChild("a.ogg");
		const std::string raw = dir.nativeChild("a.raw");
		ASSERT_TRUE(Ffmpeg(c.source + " -c:a libvorbis " + Quote(ogg)));
		ASSERT_EQ(std::system(("oggdec -Q -R -o " + Quote(raw) + " " + Quote(ogg)).c_str()), 0);
		const std::string expected = dir.readBytes("a.raw");
		const Wave wave = Wave::load(dir / "a.ogg");
		// The raw output has no header and holds 2 bytes a sample, interleaved: two seconds of
		// mono at 22050 Hz are 88200 bytes, or 44100 frames.
		const size_t frames = expected.size() / (2 * static_cast<size_t>(c.channels));
		ASSERT_GT(frames, 0u);
		ASSERT_EQ(wave.lengthSample(), frames);
		size_t differing = 0;
		for (size_t i = 0; i < frames; ++i)
		{
			int16_t left = 0;
			int16_t right = 0;
			std::memcpy(&left, &expected[i * 2 * c.channels], 2);
			std::memcpy(&right, &expected[i * 2 * c.channels + (c.channels == 2 ? 2 : 0)], 2);
			differing += wave[i].left != left || wave[i].right != right;
		}
		EXPECT_EQ(differing, 0u);
		// Matching silence would pass the comparison too, so sound is required. The first 20000
		// frames stay within the 22050 of the tone that precedes the silence.
		EXPECT_GT(orx::test::Rms(wave, 0, std::min<size_t>(frames, 20000)), 1000.0);
	}
}
