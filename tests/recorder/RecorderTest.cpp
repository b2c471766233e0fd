// The recorder on SDL's audio drivers: without a capture device every start is refused;
// through the disk driver a generated square wave is recorded sample for sample, with its levels.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "engine/audio/Recorder.hpp"
#include "engine/platform/audio/Capture.hpp"
#include "base/WaitFor.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using orx::test::WaitFor;

namespace
{
	class ScopedEnv
	{
	public:
		ScopedEnv(const char* name, const std::string& value) : m_name(name)
		{
			const char* old = std::getenv(name);
			m_had = old != nullptr;
			m_old = old ? old : "";
			::setenv(name, value.c_str(), 1);
		}

		~ScopedEnv()
		{
			m_had ? ::setenv(m_name.c_str(), m_old.c_str(), 1) : ::unsetenv(m_name.c_str());
		}

	private:
		std::string m_name;
		std::string m_old;
		bool m_had = false;
	};

	// Frame i of the generated input: a square wave of period 100 frames at a quarter of full
	// scale, the right channel inverted, and a ramp in the low bits so every frame differs.
	WaveSample InputFrame(const uint32 i)
	{
		const int16 level = (i / 50) % 2 == 0 ? 8192 : -8192;
		const int16 ramp = static_cast<int16>(i % 16);
		return WaveSample{ static_cast<int16>(level + ramp), static_cast<int16>(-level - ramp) };
	}

	void WriteInput(const std::string& path, const std::vector<WaveSample>& frames)
	{
		std::ofstream(path, std::ios::binary)
			.write(reinterpret_cast<const char*>(frames.data()), frames.size() * sizeof(WaveSample));
	}

	// |left| + |right| over frames [end - window, end), as the recorder scales it.
	double Level(const Wave& wave, const uint32 end, const uint32 window, const bool peak)
	{
		double value = 0;
		for (uint32 i = end - window; i < end; ++i)
		{
			const double v = std::abs(wave[i].left) + std::abs(wave[i].right);
			value = peak ? std::max(value, v) : value + v;
		}
		return (peak ? value : value / window) / 65536.0;
	}
}

TEST(Recorder, WithoutACaptureDeviceNothingStarts)
{
	// A driver that does not exist gives no audio at all (SDL's dummy driver captures silence).
	const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
	test::LogCapture log;
	CRecorder recorder;
	EXPECT_FALSE(recorder.isSupported(RecordingFormat::S44100));
	EXPECT_TRUE(log.contains("マイク入力が利用できません。"));
	EXPECT_FALSE(recorder.setFormat(RecordingFormat::S44100, 1000));
	EXPECT_FALSE(recorder.start());
	EXPECT_TRUE(log.contains("Recorder: 対応していないサンプリングレートです。"));
	EXPECT_EQ(recorder.peakLevel(0.5), 0.0);
	EXPECT_FALSE(recorder.restart());
	EXPECT_TRUE(log.contains("Recorder: Start していない録音は Restart できません。"));
}

TEST(Recorder, RecordsTheDiskDriversInputSampleForSample)
{
	test::TempDir dir;
	const uint32 inputFrames = 44100;
	{
		std::vector<WaveSample> frames(inputFrames);
		for (uint32 i = 0; i < inputFrames; ++i)
		{
			frames[i] = InputFrame(i);
		}
		std::ofstream(dir.nativeChild("in.raw"), std::ios::binary)
			.write(reinterpret_cast<const char*>(frames.data()), frames.size() * sizeof(WaveSample));
	}
	const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
	const ScopedEnv input("SDL_DISKAUDIOFILEIN", dir.nativeChild("in.raw"));
	const ScopedEnv output("SDL_DISKAUDIOFILE", dir.nativeChild("out.raw"));
	test::LogCapture log;
	CRecorder recorder;

	ASSERT_TRUE(recorder.isSupported(RecordingFormat::S44100));
	EXPECT_TRUE(log.contains("マイク入力 サンプリングレート: 11025Hz, 22050Hz, 44100Hz"));
	// Too few frames for a level yet: the last values (0) come back.
	EXPECT_EQ(recorder.peakLevel(0.5), 0.0);

	const uint32 bufferFrames = 11025; // a quarter of a second
	ASSERT_TRUE(recorder.setFormat(RecordingFormat::S44100, bufferFrames));
	ASSERT_TRUE(recorder.start());
	EXPECT_FALSE(recorder.start());
	EXPECT_TRUE(log.contains("Recorder: すでに録音中です。"));
	// The buffer the device writes into cannot be changed under it.
	EXPECT_FALSE(recorder.setFormat(RecordingFormat::S22050, 100));
	EXPECT_EQ(recorder.getWave().lengthSample(), bufferFrames);

	ASSERT_TRUE(WaitFor([&] { return recorder.isFull(); }, 30000)) << recorder.recordedSamples();
	const Wave& wave = recorder.getWave();
	EXPECT_EQ(wave.samplingRate(), 44100u);
	for (uint32 i = 0; i < bufferFrames; ++i)
	{
		ASSERT_EQ(wave[i].left, InputFrame(i).left) << i;
		ASSERT_EQ(wave[i].right, InputFrame(i).right) << i;
	}

	// The levels over the last stretch, from the input as written: |left| + |right| of 65536.
	const auto expected = [&](const uint32 window, const bool peak) {
		double value = 0;
		for (uint32 i = bufferFrames - window; i < bufferFrames; ++i)
		{
			const double v = std::abs(InputFrame(i).left) + std::abs(InputFrame(i).right);
			value = peak ? std::max(value, v) : value + v;
		}
		return (peak ? value : value / window) / 65536.0;
	};
	EXPECT_DOUBLE_EQ(recorder.peakLevel(0.1), expected(4410, true));
	EXPECT_NEAR(recorder.peakLevel(0.1), 2 * (8192 + 15) / 65536.0, 1e-12);
	// Five seconds are clamped to one, then cut to what was recorded.
	EXPECT_DOUBLE_EQ(recorder.meanLevel(5.0), expected(bufferFrames, false));
	EXPECT_NEAR(recorder.meanLevel(0.0), 0.25, 0.001) << "0.01 s";

	// Again from the start of the buffer, with the input going on where it was.
	ASSERT_TRUE(recorder.restart());
	EXPECT_LT(recorder.recordedSamples(), bufferFrames);
	ASSERT_TRUE(WaitFor([&] { return recorder.isFull(); }, 30000));
	EXPECT_NE(wave[0].left, 0) << "the restarted recording is not silence";
	recorder.stop();
	EXPECT_EQ(recorder.peakLevel(0.1), 0.0) << "not recording";
}

TEST(Recorder, LevelWindowsRunFromAHundredthToOneSecondAndNaNTakesTheShortest)
{
	// 1.5 s whose level differs by stretch from the end: loud in its first half second, quiet in
	// the rest but its last 441 frames (0.01 s), of which the last 100 are quieter again.
	constexpr uint32 Frames = 66150;
	std::vector<WaveSample> frames(Frames);
	for (uint32 i = 0; i < Frames; ++i)
	{
		const int16 v = i < 22050 ? 12000 : i < Frames - 441 ? 2000 : i < Frames - 100 ? 6000 : 3000;
		frames[i] = WaveSample{ v, static_cast<int16>(-v) };
	}
	test::TempDir dir;
	WriteInput(dir.nativeChild("in.raw"), frames);
	const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
	const ScopedEnv input("SDL_DISKAUDIOFILEIN", dir.nativeChild("in.raw"));
	const ScopedEnv output("SDL_DISKAUDIOFILE", dir.nativeChild("out.raw"));
	CRecorder recorder;
	ASSERT_TRUE(recorder.setFormat(RecordingFormat::S44100, Frames));
	ASSERT_TRUE(recorder.start());
	ASSERT_TRUE(WaitFor([&] { return recorder.isFull(); }, 60000)) << recorder.recordedSamples();
	const Wave& wave = recorder.getWave();
	ASSERT_EQ(wave[0].left, 12000);
	ASSERT_EQ(wave[Frames - 1].left, 3000);

	// Every window checked below gives another value than its neighbours would.
	ASSERT_NE(Level(wave, Frames, 44100, true), Level(wave, Frames, Frames, true));
	ASSERT_NE(Level(wave, Frames, 44100, false), Level(wave, Frames, Frames, false));
	ASSERT_NE(Level(wave, Frames, 441, false), Level(wave, Frames, 44, false));
	struct Case { double seconds; uint32 window; };
	const Case cases[] = {
		{ 5.0, 44100 }, { 1.0, 44100 }, { 0.5, 22050 }, { 0.01, 441 }, { 0.001, 441 }, { 0.0, 441 },
		{ -3.0, 441 }, { std::nan(""), 441 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.seconds);
		EXPECT_DOUBLE_EQ(recorder.peakLevel(c.seconds), Level(wave, Frames, c.window, true));
		EXPECT_DOUBLE_EQ(recorder.meanLevel(c.seconds), Level(wave, Frames, c.window, false));
	}

	// Fewer than 441 frames recorded: both measures give their last values, not these frames'.
	const double lastPeak = recorder.peakLevel(1.0);
	const double lastMean = recorder.meanLevel(0.5);
	recorder.stop();
	ASSERT_TRUE(recorder.setFormat(RecordingFormat::S44100, 300));
	ASSERT_TRUE(recorder.start());
	ASSERT_TRUE(WaitFor([&] { return recorder.isFull(); }, 60000)) << recorder.recordedSamples();
	ASSERT_NE(Level(recorder.getWave(), 300, 300, true), lastPeak);
	ASSERT_NE(Level(recorder.getWave(), 300, 300, false), lastMean);
	EXPECT_EQ(recorder.peakLevel(0.5), lastPeak);
	EXPECT_EQ(recorder.meanLevel(0.5), lastMean);
	EXPECT_EQ(recorder.meanLevel(0.5), lastMean) << "a returned last value stays the last one";
}

TEST(Recorder, ABackendThatCannotCountItsDevicesIsAskedForItsDefaultOne)
{
	test::TempDir dir;
	WriteInput(dir.nativeChild("in.raw"), std::vector<WaveSample>(4410, WaveSample{ 100, -100 }));
	struct Case { const char* name; int (*count)(); const char* input; bool supported; };
	const Case cases[] = {
		{ "unknown, the default opens", +[] { return -1; }, "in.raw", true },
		{ "unknown, the default does not open", +[] { return -1; }, "missing.raw", false },
		{ "none", +[] { return 0; }, "in.raw", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
		const ScopedEnv input("SDL_DISKAUDIOFILEIN", dir.nativeChild(c.input));
		const ScopedEnv output("SDL_DISKAUDIOFILE", dir.nativeChild("out.raw"));
		platform::audio::SetCaptureDeviceCount(c.count);
		test::LogCapture log;
		CRecorder recorder;
		EXPECT_EQ(recorder.isSupported(RecordingFormat::S44100), c.supported);
		EXPECT_EQ(log.contains("マイク入力が利用できません。"), !c.supported);
		EXPECT_EQ(recorder.setFormat(RecordingFormat::S44100, 441), c.supported);
		EXPECT_EQ(recorder.start(), c.supported);
		if (c.supported)
		{
			EXPECT_TRUE(WaitFor([&] { return recorder.isFull(); }, 60000));
			EXPECT_EQ(recorder.getWave()[0].left, 100);
		}
		recorder.stop();
		platform::audio::SetCaptureDeviceCount(nullptr);
	}
}

TEST(Recorder, AStartWithoutAFormatRecordsTenSecondsAt44100Hz)
{
	test::TempDir dir;
	WriteInput(dir.nativeChild("in.raw"), std::vector<WaveSample>(4410, WaveSample{ 100, -100 }));
	const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
	const ScopedEnv input("SDL_DISKAUDIOFILEIN", dir.nativeChild("in.raw"));
	const ScopedEnv output("SDL_DISKAUDIOFILE", dir.nativeChild("out.raw"));
	CRecorder recorder;
	ASSERT_TRUE(recorder.start());
	EXPECT_EQ(recorder.getWave().lengthSample(), 441000u);
	EXPECT_EQ(recorder.getWave().samplingRate(), 44100u);
	ASSERT_TRUE(WaitFor([&] { return recorder.recordedSamples() > 0; }, 60000));
	EXPECT_EQ(recorder.getWave()[0].left, 100);
	recorder.stop();
}
