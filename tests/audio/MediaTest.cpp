// MP3, AAC and WMA: files made by the ffmpeg tool and by our own encoders, decoded with lengths and
// levels checked; damaged MP3s; failed encodes; media information.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include "audio/AudioTestUtil.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/core/OrvexEngine.hpp"

using namespace orx;
using orx::test::Ffmpeg;
using orx::test::Quote;

namespace
{
	class Media : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(OrvexEngine::GetMP3()->init());
			ASSERT_TRUE(OrvexEngine::GetMF()->init());
		}

		// One second at 44100 Hz: 500 Hz at half scale on the left, a quarter on the right.
		static Wave Tone()
		{
			Wave wave(44100, 44100, 500.0);
			for (uint32 i = 0; i < wave.lengthSample(); ++i)
			{
				wave[i].left = static_cast<int16>(wave[i].left / 2);
				wave[i].right = static_cast<int16>(wave[i].right / 4);
			}
			return wave;
		}

		static void ExpectLikeTone(const Wave& wave, double lengthTolerance)
		{
			const Wave tone = Tone();
			ASSERT_TRUE(wave);
			EXPECT_NEAR(wave.lengthSample(), 44100.0, 44100.0 * lengthTolerance);
			EXPECT_EQ(wave.samplingRate(), 44100u);
			const double left = orx::test::Rms(tone, 0, 44100), right = orx::test::Rms(tone, 0, 44100, true);
			EXPECT_NEAR(orx::test::Rms(wave, 4000, 40000), left, left * 0.08);
			EXPECT_NEAR(orx::test::Rms(wave, 4000, 40000, true), right, right * 0.08);
		}

		OrvexEngine m_engine;
		orx::test::TempDir m_dir;
	};
}

TEST_F(Media, FilesMadeByFfmpegDecodeWithTheirLengthsAndLevels)
{
	ASSERT_TRUE(Tone().save(m_dir / "tone.wav"));
	struct Case { const char* name; const char* file; const char* codec; double tolerance; };
	const Case cases[] = {
		{ "MP3", "a.mp3", "-c:a libmp3lame -b:a 192k", 0.002 },
		{ "AAC in m4a", "a.m4a", "-c:a aac -b:a 160k", 0.03 },
		{ "WMA", "a.wma", "-c:a wmav2 -b:a 160k", 0.06 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_TRUE(Ffmpeg("-i " + Quote(m_dir.nativeChild("tone.wav")) + " " + c.codec + " " + Quote(m_dir.nativeChild(c.file))));
		ExpectLikeTone(Wave::load(m_dir / c.file), c.tolerance);
	}
}

TEST_F(Media, OurEncodersWriteFilesThatDecodeBack)
{
	struct Case { const char* name; const char* file; const char* container; double tolerance; };
	const Case cases[] = {
		{ "MP3", "ours.mp3", "mp3", 0.002 },
		{ "AAC", "ours.m4a", "mp4", 0.03 },
		{ "WMA", "ours.wma", "asf", 0.06 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_TRUE(Tone().save(m_dir / c.file));
		EXPECT_FALSE(std::filesystem::exists(m_dir.nativeChild(std::string(c.file) + ".part")));
		ExpectLikeTone(Wave::load(m_dir / c.file), c.tolerance);
		// ffmpeg reads the file as the container we meant.
		const std::string probe = "ffprobe -v error -show_entries format=format_name -of csv=p=0 " + Quote(m_dir.nativeChild(c.file))
			+ " > " + Quote(m_dir.nativeChild("probe.txt"));
		ASSERT_EQ(std::system(probe.c_str()), 0);
		EXPECT_NE(m_dir.readBytes("probe.txt").find(c.container), std::string::npos) << m_dir.readBytes("probe.txt");
	}
}

TEST_F(Media, MonoMP3HasEqualChannelsAndNoSilencedTail)
{
	ASSERT_TRUE(Ffmpeg("-f lavfi -i sine=frequency=300:sample_rate=44100:duration=1 -ac 1 -c:a libmp3lame " + Quote(m_dir.nativeChild("mono.mp3"))));
	const Wave wave = Wave::load(m_dir / "mono.mp3");
	ASSERT_EQ(wave.lengthSample(), 44100u);
	bool equal = true;
	for (uint32 i = 0; i < wave.lengthSample(); ++i)
	{
		equal = equal && wave[i].left == wave[i].right;
	}
	EXPECT_TRUE(equal);
	EXPECT_GT(orx::test::Rms(wave, 43000, 44100), 1000.0);
}

TEST_F(Media, DamagedMP3sGiveWhatReallyDecodesOrNothing)
{
	ASSERT_TRUE(Tone().save(m_dir / "tone.wav"));
	ASSERT_TRUE(Ffmpeg("-i " + Quote(m_dir.nativeChild("tone.wav")) + " -c:a libmp3lame " + Quote(m_dir.nativeChild("good.mp3"))));
	const std::string good = m_dir.readBytes("good.mp3");
	std::string junk(20000, '\0');
	uint32_t seed = 12345;
	for (char& ch : junk)
	{
		seed = seed * 1103515245u + 12345u;
		ch = static_cast<char>(seed >> 24);
	}
	struct Case { const char* name; std::string bytes; uint32 minFrames, maxFrames; };
	const Case cases[] = {
		{ "truncated to half", good.substr(0, good.size() / 2), 15000, 25000 },
		{ "truncated inside the first frames", good.substr(0, 700), 0, 3000 },
		// Whatever frames the resynchronising decoder finds in the junk are decoded, never more.
		{ "junk after the audio", good + junk, 44100, 44100 + 20000 * 48 / 100 },
		{ "zeros after the audio", good + std::string(20000, '\0'), 44100, 44100 },
		{ "only junk", junk, 0, 0 },
		{ "empty", "", 0, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		m_dir.writeBytes("bad.mp3", c.bytes);
		const Wave wave = Wave::load(m_dir / "bad.mp3");
		// Either the audio really decoded, or an empty Wave: never a guessed length of silence.
		if (wave)
		{
			EXPECT_GE(wave.lengthSample(), c.minFrames);
			EXPECT_LE(wave.lengthSample(), c.maxFrames);
		}
		else
		{
			EXPECT_EQ(c.minFrames, 0u);
		}
	}
}

TEST_F(Media, FailedEncodesLeaveNoFilesBehind)
{
	orx::test::TempDir temporary;
	const char* previous = std::getenv("TMPDIR");
	const std::string saved = previous ? previous : "";
	::setenv("TMPDIR", temporary.native().c_str(), 1);

	IOrvexMF* mf = OrvexEngine::GetMF();
	// An empty Wave is refused, and its temporary files are gone.
	EXPECT_FALSE(Wave().save(m_dir / "empty.m4a"));
	EXPECT_FALSE(mf->encode(m_dir / "empty.m4a", Wave(), 0, 1));
	EXPECT_FALSE(std::filesystem::exists(m_dir.nativeChild("empty.m4a")));

	// A bad quality or mode fails before anything is written; an existing file is kept as it was.
	m_dir.writeBytes("keep.m4a", "old contents");
	EXPECT_FALSE(mf->encode(m_dir / "keep.m4a", Tone(), 0, 7));
	EXPECT_FALSE(mf->encode(m_dir / "keep.m4a", Tone(), 5, 1));
	EXPECT_EQ(m_dir.readBytes("keep.m4a"), "old contents");

	// An output that cannot be created fails.
	m_dir.writeBytes("file", "x");
	EXPECT_FALSE(Tone().save(m_dir / "file/under/a/file.mp3"));

	EXPECT_TRUE(std::filesystem::is_empty(temporary.native()));
	if (previous)
	{
		::setenv("TMPDIR", saved.c_str(), 1);
	}
	else
	{
		::unsetenv("TMPDIR");
	}
	for (const auto& entry : std::filesystem::directory_iterator(m_dir.native()))
	{
		EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
	}
}

TEST_F(Media, InfoAndEncoderAvailability)
{
	IOrvexMF* mf = OrvexEngine::GetMF();
	EXPECT_TRUE(mf->isReady());
	EXPECT_FALSE(mf->canEncode(3));
	EXPECT_FALSE(mf->canEncode(-1));
	for (int32 mode = 0; mode < 3; ++mode)
	{
		EXPECT_TRUE(mf->canEncode(mode)) << mode;
	}

	ASSERT_TRUE(Ffmpeg("-f lavfi -i sine=frequency=300:sample_rate=44100:duration=2.5 -c:a libmp3lame -b:a 128k -metadata title=Hello "
		+ Quote(m_dir.nativeChild("info.mp3"))));
	const auto info = mf->getAudioInfo(m_dir / "info.mp3");
	ASSERT_TRUE(info.has_value());
	EXPECT_EQ(info->duration, 2u);
	EXPECT_EQ(info->bitRate, 128000u);
	EXPECT_EQ(info->title, u"Hello");
	// The title sits in an ID3 tag in front of the audio: the extension alone makes it an MP3.
	EXPECT_EQ(m_dir.readBytes("info.mp3").substr(0, 3), "ID3");
	EXPECT_NEAR(Wave::load(m_dir / "info.mp3").lengthSample(), 2.5 * 44100, 10.0);
	ASSERT_TRUE(std::filesystem::copy_file(m_dir.nativeChild("info.mp3"), m_dir.nativeChild("info.bin")));
	EXPECT_FALSE(Wave::load(m_dir / "info.bin"));
	EXPECT_FALSE(mf->getAudioInfo(u"").has_value());
	EXPECT_FALSE(mf->getAudioInfo(m_dir / "missing.mp3").has_value());
	// A file the media layer cannot read decodes to an empty Wave.
	m_dir.writeBytes("junk.m4a", std::string(3000, '\x11'));
	EXPECT_FALSE(Wave::load(m_dir / "junk.m4a"));
}

TEST_F(Media, OtherRatesAndChannelCountsDecodeToStereoAtTheFileRate)
{
	// ffmpeg's sine source: amplitude 1/8 of full scale, so an RMS near 2900; made 5.1 from mono it
	// sits in the centre channel only, which the mix-down spreads over both sides at a lower level.
	struct Case { const char* name; const char* file; int rate; int channels; const char* codec; double tolerance; bool equalChannels; };
	const Case cases[] = {
		{ "mono MP3 at 22050 Hz", "a.mp3", 22050, 1, "-c:a libmp3lame", 0.002, true },
		{ "stereo MP3 at 48000 Hz", "b.mp3", 48000, 2, "-c:a libmp3lame", 0.002, false },
		{ "mono AAC", "c.m4a", 44100, 1, "-c:a aac", 0.03, true },
		{ "5.1 AAC is mixed down", "d.m4a", 48000, 6, "-c:a aac", 0.03, false },
		{ "WMA at 48000 Hz", "e.wma", 48000, 2, "-c:a wmav2", 0.06, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_TRUE(Ffmpeg("-f lavfi -i sine=frequency=500:sample_rate=" + std::to_string(c.rate) + ":duration=1 -ac "
			+ std::to_string(c.channels) + " " + c.codec + " " + Quote(m_dir.nativeChild(c.file))));
		const Wave wave = Wave::load(m_dir / c.file);
		ASSERT_TRUE(wave);
		EXPECT_EQ(wave.samplingRate(), static_cast<uint32>(c.rate));
		EXPECT_NEAR(wave.lengthSample(), c.rate, c.rate * c.tolerance);
		const uint32 from = wave.lengthSample() / 10, to = wave.lengthSample() * 9 / 10;
		EXPECT_GT(orx::test::Rms(wave, from, to), 500.0);
		EXPECT_GT(orx::test::Rms(wave, from, to, true), 500.0);
		EXPECT_LT(orx::test::Rms(wave, from, to), 3300.0);
		if (c.equalChannels)
		{
			bool equal = true;
			for (uint32 i = 0; i < wave.lengthSample(); ++i)
			{
				equal = equal && wave[i].left == wave[i].right;
			}
			EXPECT_TRUE(equal);
		}
	}
}
