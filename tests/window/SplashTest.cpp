// The splash: shown from "engine/splash.png", skipped silently without one, skipped with a
// message for a broken one, and closed by every path.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include <SDL.h>
#include "core/EngineFolder.hpp"
#include "core/WorkingDir.hpp"
#include "engine/api/System.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/window/SplashWindow.hpp"
#include "engine/platform/window/Video.hpp"

using namespace orx;
namespace fs = std::filesystem;

namespace
{
	// Tests the splash at two levels. SplashFixture builds an engine by hand in a folder of its
	// own and calls show, setAlpha and close directly, with the picture staged, missing or broken.
	// SplashStartup lets a whole engine start drive the splash, while a recorder notes the
	// opacities and can ask for a quit in the middle.
	constexpr char BrokenMessage[] = "スプラッシュ画像のロードに失敗しました。";

	class SplashFixture : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// The paths below are relative, so the working directory has to be the test's own
			// before anything is created.
			ASSERT_TRUE(m_dir.entered());
			fs::create_directory("engine");
			platform::debug::SetDebugOutputRecorder([](const std::u16string&) {});
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
		}

		void TearDown() override
		{
			// The engine goes first, since its destructor still closes the splash and needs video
			// for that.
			m_engine.reset();
			platform::window::ShutdownVideo();
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		// The log takes its name from the test executable, so renaming that program breaks this
		// path.
		std::string log() const { return m_dir.dir().readBytes("test_window_log.html"); }

		IOrvexSplash& splash() { return *OrvexEngine::GetSplash(); }

		// Copies the staged splash in; it must be a picture the engine can read.
		static void StageSplash()
		{
			fs::copy_file(fs::path(ORVEX_RUN_DIR) / "engine" / "splash.png", "engine/splash.png");
			const Image image = Image::load(u"engine/splash.png");
			// A failed ASSERT only leaves this function, so callers wrap it in
			// ASSERT_NO_FATAL_FAILURE to stop as well.
			ASSERT_TRUE(image);
			EXPECT_EQ(image.width(), 480u);
			EXPECT_EQ(image.height(), 240u);
		}

		test::WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}

TEST_F(SplashFixture, ShowsStagedPictureAndCloses)
{
	ASSERT_NO_FATAL_FAILURE(StageSplash());
	ASSERT_TRUE(splash().show()) << log();
	EXPECT_TRUE(platform::window::IsSplashWindowOpen());
	for (const int alpha : { 40, 70, 100, 130, 160, 190, 220, 255 })
	{
		splash().setAlpha(0, static_cast<uint8>(alpha));
	}
	EXPECT_TRUE(platform::window::IsSplashWindowOpen());
	splash().close(true);
	EXPECT_FALSE(platform::window::IsSplashWindowOpen());
	// Closing again, and the destructor's close, do nothing.
	splash().close(true);
	EXPECT_EQ(log().find(BrokenMessage), std::string::npos);
}

TEST_F(SplashFixture, FadeOutClosesToo)
{
	ASSERT_NO_FATAL_FAILURE(StageSplash());
	ASSERT_TRUE(splash().show());
	splash().close(false);
	EXPECT_FALSE(platform::window::IsSplashWindowOpen());
}

TEST_F(SplashFixture, MissingPictureSkipsSilently)
{
	EXPECT_FALSE(splash().show());
	EXPECT_FALSE(platform::window::IsSplashWindowOpen());
	EXPECT_EQ(log().find(BrokenMessage), std::string::npos);
	// Nothing is shown, so changing the opacity or closing does nothing.
	splash().setAlpha(0, 255);
	splash().close(true);
	EXPECT_FALSE(platform::window::IsSplashWindowOpen());
}

TEST_F(SplashFixture, BrokenPicturesAreLoggedAndSkipped)
{
	struct Case { const char* name; std::string bytes; };
	// The PNG ends after 19 bytes: 8 of signature, 4 of chunk length, 4 of chunk type and 3 of the
	// four width bytes. It holds NULs, hence the explicit length.
	const Case cases[] = {
		{ "empty file", "" },
		{ "text", "not a picture at all" },
		{ "truncated png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01", 19) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The temporary stream is closed at the end of this statement, so the file is complete
		// before show() reads it.
		std::ofstream("engine/splash.png", std::ios::binary | std::ios::trunc) << c.bytes;
		EXPECT_FALSE(splash().show());
		EXPECT_FALSE(platform::window::IsSplashWindowOpen());
	}
	const std::string text = log();
	size_t count = 0;
	// Counts every occurrence, so a case that logs nothing or logs twice changes the total of
	// three.
	for (size_t at = text.find(BrokenMessage); at != std::string::npos; at = text.find(BrokenMessage, at + 1))
	{
		++count;
	}
	EXPECT_EQ(count, std::size(cases));
}

namespace
{
	std::vector<int>& OpacitySteps()
	{
		// The recorder is a plain function without an object, so the steps live in a static and
		// carry over between tests until cleared.
		static std::vector<int> steps;
		return steps;
	}

	// The step at which the recorder asks the process to quit, as SIGTERM would; 0 for none.
	int g_quitAtStep = 0;

	void RecordOpacity(const uint8 alpha)
	{
		OpacitySteps().push_back(alpha);
		if (alpha == g_quitAtStep)
		{
			SDL_Event quit{};
			quit.type = SDL_QUIT;
			// The event waits in SDL's queue until the engine reads its events.
			SDL_PushEvent(&quit);
		}
	}

	class SplashStartup : public test::StartedEngine
	{
	protected:
		std::string config() const override { return "[Window]\nbDisplaySplash = true\n"; }

		void SetUp() override
		{
			OpacitySteps().clear();
			g_quitAtStep = 0;
			// Set before the base SetUp, which already starts the engine; later, the first steps
			// would be missed.
			platform::window::SetSplashOpacityRecorder(&RecordOpacity);
			StartedEngine::SetUp();
		}

		void TearDown() override
		{
			StartedEngine::TearDown();
			platform::window::SetSplashOpacityRecorder(nullptr);
			platform::window::ShutdownVideo();
		}
	};
}

TEST_F(SplashStartup, OpacityRisesWithEachStartStepThenFades)
{
	EXPECT_EQ(OpacitySteps(), (std::vector<int>{ 20, 40, 70, 100, 130, 160, 190, 220, 255 }));
	EXPECT_TRUE(platform::window::IsSplashWindowOpen());
	// Drops the start's steps, so that only the fade is compared: 250, 240 and so on down to 10,
	// 25 steps.
	OpacitySteps().clear();
	OrvexEngine::GetSplash()->close(false);
	std::vector<int> fade;
	for (int alpha = 250; alpha >= 10; alpha -= 10)
	{
		fade.push_back(alpha);
	}
	EXPECT_EQ(OpacitySteps(), fade);
	EXPECT_FALSE(platform::window::IsSplashWindowOpen());
}

TEST_F(SplashStartup, QuitWhileTheSplashShowsIsTheExitRequest)
{
	// The start in SetUp is already past 70, so the quit comes from the start() below.
	g_quitAtStep = 70;
	ASSERT_NO_FATAL_FAILURE(start());
	// No mask hides the request: the first update already ends the loop.
	System::SetExitEventMask(0);
	EXPECT_FALSE(System::Update());
	EXPECT_NE(log().find("System::Update() : ExitEvent System::Exit() called"), std::string::npos);
}
