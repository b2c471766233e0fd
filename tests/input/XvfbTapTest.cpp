// Under Xvfb, with frames much longer than a key tap (the program sleeps in every frame):
// each PrintScreen tapped with xdotool (12 ms between press and release) writes one PNG. The
// program is this test executable run again in a fresh folder, with ORVEX_TAP_PROGRAM set.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "core/EngineLinks.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/System.hpp"
#include "engine/core/Entry.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include "window/SelfProgram.hpp"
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
	}

	// The program half: only when started by the test below.
	TEST(TapProgram, RunsSlowFramesUntilEscape)
	{
		if (!std::getenv("ORVEX_TAP_PROGRAM"))
		{
			GTEST_SKIP() << "started only by XvfbTaps";
		}
		// The software rasterizer's WARP warning is answered in the program.
		platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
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

		const pid_t pid = SpawnSelf("TapProgram.*", x.env({ { "ORVEX_TAP_PROGRAM", "1" } }), dir.native());
		ASSERT_GT(pid, 0);
		const ChildGuard guard(pid);

		const std::string wid = WaitWindowId(dir, 90s);
		ASSERT_FALSE(wid.empty()) << "the window did not come up";
		x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid });

		// One tap at a time: each must have written its picture before the next.
		for (int tap = 1; tap <= Taps; ++tap)
		{
			SCOPED_TRACE(tap);
			x.tool("/usr/bin/xdotool", { "key", "Print" });
			EXPECT_TRUE(WaitFor([&] { return ScreenshotFiles(dir.native()).size() >= static_cast<size_t>(tap); }, 20s))
				<< "the tap was lost; pictures: " << ScreenshotFiles(dir.native()).size() << "; log:\n" << LogTail(dir);
		}
		EXPECT_EQ(EndWithEscape(x, wid, pid), std::optional<int>(0));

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
