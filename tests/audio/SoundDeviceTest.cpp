// The sound component on real SDL audio drivers: start-up without sound hardware, and a played
// sound reaching the file of SDL's disk driver.
#include <gtest/gtest.h>
#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "audio/AudioTestUtil.hpp"
#include "base/WaitFor.hpp"
#include "core/WorkingDir.hpp"
#include "engine/api/Sound.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexSound.hpp"
#include "engine/platform/audio/Capture.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "engine/platform/desktop/UriLauncher.hpp"
#include "engine/platform/window/MessageBox.hpp"

using namespace orx;
using orx::platform::audio::Mixer;

namespace
{
	// Sets environment variables for one test and puts the old values back.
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
			if (m_had)
			{
				::setenv(m_name.c_str(), m_old.c_str(), 1);
			}
			else
			{
				::unsetenv(m_name.c_str());
			}
		}

	private:
		std::string m_name;
		std::string m_old;
		bool m_had = false;
	};

}

TEST(SoundDevice, StartsWithoutSoundHardware)
{
	struct Case
	{
		const char* driver;
		const char* name;	// what the device name holds
	};
	// dummy: SDL's driver without hardware. A driver that does not exist starts nothing, and ALSA
	// opens no device here (or a real one): without a device the mix is discarded at its pace.
	const Case cases[] = {
		{ "dummy", "dummy (" },
		{ "no-such-driver", "discarded (no audio driver started)" },
		{ "alsa", "alsa" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.driver);
		{
			const ScopedEnv env("SDL_AUDIODRIVER", c.driver);
			OrvexEngine engine;
			ASSERT_TRUE(OrvexEngine::GetSound()->init());
			ASSERT_NE(Mixer::Active(), nullptr);
			const std::string& name = Mixer::Active()->deviceName();
			EXPECT_NE(name.find(c.name), std::string::npos) << name;
			// Without hardware the rate asked for stays and the mix keeps a device's pace; a real
			// device may give a rate of its own and take its first periods at once.
			const bool noHardware = name.rfind("discarded", 0) == 0 || name.rfind("dummy", 0) == 0;
			if (noHardware)
			{
				EXPECT_EQ(Mixer::Active()->sampleRate(), 44100u);
			}
			EXPECT_GT(Mixer::Active()->periodFrames(), 0u);
			// Sounds play and are released while the device thread mixes.
			for (int i = 0; i < 20; ++i)
			{
				const Sound sound(Wave(2000, 44100, 300.0));
				ASSERT_NE(sound.id(), 0u);
				EXPECT_TRUE(sound.play());
				sound.playMulti(0.5);
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
			EXPECT_TRUE(Sound().play());
			// A tenth of a second ends, and without hardware takes about as long as it lasts.
			const Sound tenth(Wave(4410, 44100, 300.0));
			const auto begin = std::chrono::steady_clock::now();
			ASSERT_TRUE(tenth.play());
			ASSERT_TRUE(orx::test::WaitFor([&] { return !tenth.isPlaying(); }, std::chrono::seconds(10)));
			if (noHardware)
			{
				EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(60));
			}
		}
		EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
	}
}

TEST(SoundDevice, ASoundWithoutADeviceStillEndsAfterTheCaptureDevicesAreLookedFor)
{
	// ALSA starts here but opens no device. Looking for capture devices starts and stops the same
	// driver, which must leave the mix going.
	const ScopedEnv env("SDL_AUDIODRIVER", "alsa");
	OrvexEngine engine;
	ASSERT_TRUE(OrvexEngine::GetSound()->init());
	platform::audio::CaptureFormats();
	const Sound sound(Wave(4410, 44100, 300.0));
	ASSERT_TRUE(sound.play());
	EXPECT_TRUE(orx::test::WaitFor([&] { return !sound.isPlaying(); }, std::chrono::seconds(10)));
}

TEST(SoundDevice, APlayedSoundReachesTheDiskDriverFile)
{
	orx::test::TempDir dir;
	const std::string file = dir.nativeChild("out.raw");
	{
		const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
		const ScopedEnv output("SDL_DISKAUDIOFILE", file);
		OrvexEngine engine;
		ASSERT_TRUE(OrvexEngine::GetSound()->init());
		ASSERT_EQ(Mixer::Active()->sampleRate(), 44100u);
		// A fifth of a second at a quarter of full scale in both channels.
		Wave wave(8820, 44100);
		for (uint32 i = 0; i < wave.lengthSample(); ++i)
		{
			wave[i] = WaveSample{ 8192, -8192 };
		}
		const Sound sound(wave);
		ASSERT_TRUE(sound.play());
		ASSERT_TRUE(orx::test::WaitFor([&] { return !sound.isPlaying(); }, std::chrono::seconds(30)));
	}
	// The driver writes the float stereo frames the mixer made.
	const std::string bytes = dir.readBytes("out.raw");
	const size_t frames = bytes.size() / 8;
	size_t loud = 0;
	for (size_t i = 0; i < frames; ++i)
	{
		float frame[2];
		std::memcpy(frame, bytes.data() + i * 8, 8);
		if (frame[0] != 0.0f)
		{
			ASSERT_FLOAT_EQ(frame[0], 0.25f) << i;
			ASSERT_FLOAT_EQ(frame[1], -0.25f) << i;
			++loud;
		}
	}
	EXPECT_EQ(loud, 8820u);
}

namespace
{
	std::u16string g_boxText;
	std::u16string g_boxCaption;
	std::vector<std::string> g_launched;

	bool RecordLaunch(const std::string& uri)
	{
		g_launched.push_back(uri);
		return true;
	}

	void RecordBox(const std::u16string& text, const std::u16string& caption)
	{
		g_boxText = text;
		g_boxCaption = caption;
	}
}

TEST(SoundDevice, AMixerThatCannotOpenFailsStartUpWithItsMessage)
{
	const std::u16string message
		= u"XAudio2 の初期化に失敗しました。最新の DirectX ランタイムをインストールすることで解決する場合があります。";
	orx::test::WorkingDir work;
	ASSERT_TRUE(work.entered());
	g_boxText.clear();
	g_launched.clear();
	platform::window::SetMessageBoxRecorder(&RecordBox);
	platform::desktop::SetUriLaunchRecorder(&RecordLaunch);
	Mixer::SetOpenFailure(true);
	{
		OrvexEngine engine;
		OrvexEngine::GetLogger()->open();
		EXPECT_FALSE(OrvexEngine::GetSound()->init());
		EXPECT_EQ(Mixer::Active(), nullptr);
		// Without a mixer, sounds cannot be made and every handle is the Null Sound, which is silent.
		const Sound sound(Wave(100, 44100, 440.0));
		EXPECT_EQ(sound.id(), 0u);
		EXPECT_FALSE(sound.play());
	}
	Mixer::SetOpenFailure(false);
	platform::window::SetMessageBoxRecorder(nullptr);
	platform::desktop::SetUriLaunchRecorder(nullptr);
	EXPECT_EQ(g_boxText, message);
	// The runtime's download page is opened once, after the box.
	EXPECT_EQ(g_launched, std::vector<std::string>{ "https://www.microsoft.com/en-us/download/details.aspx?id=35" });
	EXPECT_EQ(g_boxCaption, u"初期化エラー");
	const std::string log = work.dir().readBytes("test_audio_log.html");
	EXPECT_NE(log.find(orx::platform::text::ToUTF8(message)), std::string::npos) << log;
}

TEST(SoundDevice, ADeviceOpenedAheadIsTheOneTheSoundComponentPlaysThrough)
{
	orx::test::TempDir dir;
	const std::string file = dir.nativeChild("ahead.raw");
	{
		const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
		const ScopedEnv output("SDL_DISKAUDIOFILE", file);
		Mixer::OpenDeviceAhead();
		// The environment may change once the device is open.
		Mixer::FinishOpeningAhead();
		const ScopedEnv other("SDL_AUDIODRIVER", "dummy");
		OrvexEngine engine;
		ASSERT_TRUE(OrvexEngine::GetSound()->init());
		EXPECT_EQ(Mixer::Active()->deviceName().rfind("disk", 0), 0u) << Mixer::Active()->deviceName();
		Wave wave(4410, 44100);
		for (uint32 i = 0; i < wave.lengthSample(); ++i)
		{
			wave[i] = WaveSample{ 16384, 16384 };
		}
		const Sound sound(wave);
		ASSERT_TRUE(sound.play());
		ASSERT_TRUE(orx::test::WaitFor([&] { return !sound.isPlaying(); }, std::chrono::seconds(30)));
	}
	const std::string bytes = dir.readBytes("ahead.raw");
	size_t loud = 0;
	for (size_t i = 0; i + 8 <= bytes.size(); i += 8)
	{
		float frame[2];
		std::memcpy(frame, bytes.data() + i, 8);
		loud += frame[0] == 0.5f && frame[1] == 0.5f;
	}
	EXPECT_EQ(loud, 4410u);
	EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SoundDevice, ADeviceOpenedAheadThatNoMixerTakesIsClosed)
{
	struct Case
	{
		const char* name;
		bool manual;	// the test seam that opens no device
		bool failing;	// the test seam that fails every open
		bool openMixer;
	};
	const Case cases[] = {
		{ "dropped", false, false, false },
		{ "a manual mixer opens instead", false, false, true },
		{ "manual mode before the start", true, false, false },
		{ "an open set to fail", false, true, true },
	};
	const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
		Mixer::SetManualMode(c.manual);
		Mixer::OpenDeviceAhead();
		Mixer::FinishOpeningAhead();
		EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, !c.manual);
		Mixer::SetManualMode(c.openMixer && !c.failing);
		Mixer::SetOpenFailure(c.failing);
		{
			Mixer mixer;
			if (c.openMixer)
			{
				EXPECT_EQ(mixer.open(), !c.failing);
				EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
			}
			Mixer::DropDeviceOpenedAhead();
			EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
		}
		Mixer::SetManualMode(false);
		Mixer::SetOpenFailure(false);
	}
	// With nothing pending, the next mixer opens a device of its own.
	Mixer mixer;
	ASSERT_TRUE(mixer.open());
	EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
	mixer.close();
	EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}
