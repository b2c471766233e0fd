// What the default log holds when a sound file is refused.
#include <gtest/gtest.h>
#include "audio/AudioTestUtil.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;

namespace
{
	std::string Riff(const std::string& chunks)
	{
		std::string riff = "RIFF    WAVE" + chunks;
		orx::test::Put32(riff, 4, static_cast<uint32>(chunks.size() + 4));
		return riff;
	}

	// A 16-byte PCM "fmt " chunk of two channels at 44100 Hz.
	std::string Fmt(const uint32 bits)
	{
		std::string fmt("fmt \x10\0\0\0\x01\0\x02\0", 12);
		fmt += std::string(12, '\0');
		orx::test::Put32(fmt, 12, 44100);
		orx::test::Put32(fmt, 16, 44100 * bits / 4);
		orx::test::Put16(fmt, 20, bits / 4);
		orx::test::Put16(fmt, 22, bits);
		return fmt;
	}
}

// A refused sound says nothing at the default output level (its reason is one debug line naming the
// file); a file that cannot be opened keeps its line.
TEST(MediaLog, RefusedSoundsSayNothingInTheDefaultLog)
{
	orx::test::LogCapture log;
	ASSERT_TRUE(OrvexEngine::GetMP3()->init());
	orx::test::TempDir dir;
	ASSERT_TRUE(orx::test::Ffmpeg("-f lavfi -i sine=frequency=500:sample_rate=22050:duration=0.2 -ac 6 -c:a libvorbis " + orx::test::Quote(dir.nativeChild("six.ogg"))));
	struct Case { const char* name; const char* file; std::string bytes; };
	const Case cases[] = {
		{ "24-bit WAV", "a.wav", Riff(Fmt(24) + std::string("data\x06\0\0\0", 8) + std::string(6, '\0')) },
		{ "WAV without data", "b.wav", Riff(Fmt(16)) },
		{ "RIFF not WAVE", "c.wav", std::string("RIFF\x64\0\0\0AVI ", 12) + std::string(32, '\0') },
		{ "Ogg that is not Vorbis", "d.ogg", "OggS" + std::string(200, '\x5A') },
		{ "Vorbis of six channels", "six.ogg", "" },
		{ "MP3 of junk", "e.mp3", std::string(4096, '\x33') },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		if (!c.bytes.empty())
		{
			dir.writeBytes(c.file, c.bytes);
		}
		const size_t before = log.count();
		EXPECT_FALSE(Wave::load(dir / c.file));
		EXPECT_EQ(log.count(), before) << log.text();
		OrvexEngine::GetLogger()->setOutputLevel(2);
		EXPECT_FALSE(Wave::load(dir / c.file));
		OrvexEngine::GetLogger()->setOutputLevel(1);
		ASSERT_EQ(log.count(), before + 1) << log.text();
		EXPECT_EQ(log.last().rfind("[debug]", 0), 0u) << log.last();
		EXPECT_NE(log.last().find("ファイル\"" + dir.nativeChild(c.file) + "\""), std::string::npos) << log.last();
	}
	const size_t before = log.count();
	EXPECT_FALSE(Wave::load(dir / "missing.wav"));
	EXPECT_EQ(log.count(), before + 2) << log.text();
	EXPECT_EQ(log.last(), "[fail]Wave::load() : ファイル\"" + dir.nativeChild("missing.wav") + "\" を開けませんでした。\n");
}
