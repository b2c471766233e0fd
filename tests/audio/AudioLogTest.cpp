// What the default log holds when a sound file is refused, and when decoding or encoding through the
// media layer fails.
#include <gtest/gtest.h>
#include <filesystem>
#include "audio/AudioTestUtil.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/media/Media.hpp"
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

	// Each line as the default log shows it.
	std::vector<std::string> Lines(const std::initializer_list<const char*> texts, const char* level = "fail")
	{
		std::vector<std::string> lines;
		for (const char* text : texts)
		{
			lines.push_back(std::string("[") + level + "]" + text + "\n");
		}
		return lines;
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

// A file that cannot be opened as media, one that opens but does not decode, and one that decodes to
// nothing: two lines of their own and a silent empty Wave.
TEST(MediaLog, DecodeFailuresLogTheirOwnLine)
{
	orx::test::LogCapture log;
	IOrvexMF* mf = OrvexEngine::GetMF();
	ASSERT_TRUE(mf->init());
	orx::test::TempDir dir;
	dir.writeBytes("junk.m4a", std::string(3000, '\x11'));
	ASSERT_TRUE(orx::test::Ffmpeg("-f lavfi -i color=c=red:s=16x16:d=0.2 -c:v mpeg4 -f mp4 " + orx::test::Quote(dir.nativeChild("video.m4a"))));
	// The audio track's header without its samples: the file ends where its data would begin.
	ASSERT_TRUE(orx::test::Ffmpeg("-f lavfi -i sine=frequency=500:duration=0.5 -c:a aac -movflags +faststart "
		+ orx::test::Quote(dir.nativeChild("whole.m4a"))));
	const std::string whole = dir.readBytes("whole.m4a");
	const size_t data = whole.rfind("mdat");
	ASSERT_NE(data, std::string::npos);
	dir.writeBytes("header.m4a", whole.substr(0, data + 4));
	struct Case { const char* name; const char* file; std::vector<std::string> lines; };
	const Case cases[] = {
		{ "missing", "missing.m4a", Lines({ "fail: MFCreateSourceReaderFromURL" }) },
		{ "no media", "junk.m4a", Lines({ "fail: MFCreateSourceReaderFromURL" }) },
		{ "no audio stream", "video.m4a", Lines({ "fail: loadFile" }) },
		{ "no audio decoded", "header.m4a", {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const size_t before = log.count();
		EXPECT_FALSE(mf->decode(dir / c.file));
		EXPECT_EQ(log.since(before), c.lines) << log.text();
	}
	EXPECT_TRUE(mf->decode(dir / "whole.m4a"));
}

// Each step of an encode that fails logs its own lines and nothing is written. The steps that no
// file brings about are made to fail by the media layer's test switch.
TEST(MediaLog, EncodeFailuresLogTheStepThatFailed)
{
	using platform::media::TranscodeStep;
	orx::test::LogCapture log;
	IOrvexMF* mf = OrvexEngine::GetMF();
	ASSERT_TRUE(mf->init());
	orx::test::TempDir dir;
	// A directory where the output is written first.
	std::filesystem::create_directory(dir.nativeChild("busy.m4a.part"));
	const Wave tone(4410, 44100, 440.0);
	const auto sixLines = [](const char* name)
	{
		std::vector<std::string> lines;
		for (const char* part : { "MFTranscodeGetAudioOutputAvailableTypes()", "GetElementCount()", "GetElement()",
				 "QueryInterface()", "MFCreateAttributes()", "CopyAllItems()" })
		{
			lines.push_back(std::string("[fail]Failed: ") + part + " " + name + "\n");
		}
		lines.push_back("[fail]configureAudioOutput に失敗しました。\n");
		return lines;
	};
	struct Case { const char* name; TranscodeStep forced; std::string file; int32 mode, quality; std::vector<std::string> lines; };
	const Case cases[] = {
		{ "no source resolver", TranscodeStep::SourceContext, "a.m4a", 0, 1,
			Lines({ "Failed: MFCreateSourceResolver()", "Failed: CreateMediaSource()", "OpenFile に失敗しました。" }) },
		{ "source not opened", TranscodeStep::SourceFile, "a.m4a", 0, 1,
			Lines({ "Failed: CreateObjectFromURL()", "Failed: CreateMediaSource()", "OpenFile に失敗しました。" }) },
		{ "source without audio", TranscodeStep::SourceAudio, "a.m4a", 0, 1,
			Lines({ "Failed: QueryInterface()", "Failed: CreateMediaSource()", "OpenFile に失敗しました。" }) },
		{ "AAC quality 3", TranscodeStep::None, "a.m4a", 0, 3, Lines({ "configureAudioOutput に失敗しました。" }) },
		{ "AAC quality -1", TranscodeStep::None, "a.m4a", 0, -1, Lines({ "configureAudioOutput に失敗しました。" }) },
		{ "no WMA encoder", TranscodeStep::NoEncoder, "a.wma", 1, 1, sixLines("WMA") },
		{ "no MP3 encoder", TranscodeStep::NoEncoder, "a.mp3", 2, 1, sixLines("MP3") },
		{ "mode 3 has no container", TranscodeStep::None, "a.mp3", 3, 1,
			Lines({ "Failed: SetGUID()", "Failed: SetUINT32()", "configureContainer に失敗しました。" }) },
		{ "empty output path", TranscodeStep::None, "", 0, 1, Lines({ "encodeToFile に失敗しました。" }) },
		{ "output that cannot be opened", TranscodeStep::None, "busy.m4a", 0, 1,
			Lines({ "Failed: MFCreateTranscodeTopology()", "Failed: SetTopology()", "encodeToFile に失敗しました。" }) },
		{ "session", TranscodeStep::Session, "a.m4a", 0, 1, Lines({ "encodeToFile に失敗しました。" }) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		platform::media::testing::FailTranscodeAt(c.forced);
		const size_t before = log.count();
		const FilePath path = c.file.empty() ? FilePath() : dir / c.file;
		EXPECT_FALSE(mf->encode(path, tone, c.mode, c.quality));
		platform::media::testing::FailTranscodeAt(TranscodeStep::None);
		EXPECT_EQ(log.since(before), c.lines) << log.text();
		if (!c.file.empty())
		{
			EXPECT_FALSE(std::filesystem::exists(dir.nativeChild(c.file)));
			EXPECT_FALSE(std::filesystem::is_regular_file(dir.nativeChild(c.file + ".part")));
		}
	}
	// Without a forced step the same encode succeeds and says nothing.
	const size_t before = log.count();
	EXPECT_TRUE(mf->encode(dir / "a.m4a", tone, 0, 1));
	EXPECT_EQ(log.count(), before) << log.text();
}
