// Under Xvfb, with frames much longer than a key tap (the program sleeps in every frame):
// each PrintScreen tapped with xdotool (12 ms between press and release) writes one PNG. The
// program is this test executable run again in a fresh folder, with ORVEX_TAP_PROGRAM set.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "core/EngineLinks.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/System.hpp"
#include "engine/core/Entry.hpp"
#include "window/XServer.hpp"
#include "window/XvfbScreenshots.hpp"
// Last: the X11 headers behind it define short macro names.
#include "window/WindowIdFile.hpp"

namespace orx::test
{
	namespace
	{
		namespace fs = std::filesystem;
		using namespace std::chrono_literals;

		constexpr int Taps = 5;
		// Far longer than a tap, as on a busy machine.
		constexpr auto FrameDelay = 150ms;

		// Writes the X window id to "wid" once the window is up, then runs slow frames until
		// Escape.
		void SlowFramesMain()
		{
			bool written = false;
			while (System::Update())
			{
				written = written || WriteWindowIdFile();
				std::this_thread::sleep_for(FrameDelay);
			}
		}

		// The end of the program's log, for a failure message.
		std::string LogTail(const TempDir& dir)
		{
			const std::string log = dir.readBytes(std::string(program_invocation_short_name) + "_log.html");
			return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
		}
	}

	// The program half: only when started by the test below.
	TEST(TapProgram, RunsSlowFramesUntilEscape)
	{
		if (!std::getenv("ORVEX_TAP_PROGRAM"))
		{
			GTEST_SKIP() << "started only by XvfbTaps";
		}
		EXPECT_EQ(RunEngine(SlowFramesMain), 0);
	}

	TEST(XvfbTaps, EveryPrintScreenTapWritesAPicture)
	{
		XServer x;
		ASSERT_TRUE(x.running()) << "Xvfb did not start";
		TempDir dir;
		LinkEngineFolder(dir.native());
		dir.writeBytes("engine/config.ini",
			"[Window]\niWidth = 160\niHeight = 120\nbDisplaySplash = false\nbSaveScreenshot = true\n");

		SpawnOptions options;
		options.dir = dir.native();
		options.env = EnvironmentWith({ { "DISPLAY", x.display() }, { "SDL_VIDEODRIVER", "x11" },
			{ "SDL_AUDIODRIVER", "dummy" }, { "ORVEX_TAP_PROGRAM", "1" } });
		options.dieWithParent = true;
		const pid_t pid = Spawn(fs::read_symlink("/proc/self/exe").string(), { "--gtest_filter=TapProgram.*" }, options);
		ASSERT_GT(pid, 0);
		const ChildGuard guard(pid);

		ASSERT_TRUE(WaitFor([&] { return fs::exists(dir.nativeChild("wid")); }, 30s)) << "the window did not come up";
		std::string wid;
		std::ifstream(dir.nativeChild("wid")) >> wid;
		ASSERT_FALSE(wid.empty());
		x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid });

		// One tap at a time: each must have written its picture before the next.
		for (int tap = 1; tap <= Taps; ++tap)
		{
			SCOPED_TRACE(tap);
			x.tool("/usr/bin/xdotool", { "key", "Print" });
			EXPECT_TRUE(WaitFor([&] { return ScreenshotFiles(dir.native()).size() >= static_cast<size_t>(tap); }, 20s))
				<< "the tap was lost; pictures: " << ScreenshotFiles(dir.native()).size() << "; log:\n" << LogTail(dir);
		}
		int status = -1;
		for (int attempt = 0; attempt < 5 && status == -1; ++attempt)
		{
			x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid, "keydown", "Escape", "sleep", "0.5", "keyup", "Escape" });
			int raw = 0;
			if (WaitFor([&] { return ::waitpid(pid, &raw, WNOHANG) == pid; }, 5s))
			{
				status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -2;
			}
		}
		EXPECT_EQ(status, 0);

		// Once the program has ended: no tap was seen twice.
		const std::vector<fs::path> shots = ScreenshotFiles(dir.native());
		EXPECT_EQ(shots.size(), static_cast<size_t>(Taps));
		for (const fs::path& shot : shots)
		{
			EXPECT_EQ(shot.extension(), ".png");
			const Image image(dir / ("Screenshot/" + shot.filename().string()));
			EXPECT_EQ(image.width(), 160u) << shot;
			EXPECT_EQ(image.height(), 120u) << shot;
		}
	}
}
