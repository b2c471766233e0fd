// Under Xvfb: a program's window shows its background colour, and PrintScreen (sent with
// xdotool) writes a PNG of that colour in "Screenshot". The program is this test executable run
// again in a fresh folder on the X display, with ORVEX_XVFB_PROGRAM set.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "core/EngineLinks.hpp"
#include "engine/api/Graphics.hpp"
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

		const Color Background(40, 120, 200, 255);

		// The program: writes its X window id to "wid" once the window is up, then runs frames
		// until an exit event (Escape) arrives.
		void ProgramMain()
		{
			Graphics::SetBackground(Background);
			bool written = false;
			while (System::Update())
			{
				written = written || WriteWindowIdFile();
			}
		}

		// Runs a tool on the server to its end; its exit status, or -1.
		int RunTool(const XServer& x, const std::vector<std::string>& args)
		{
			SpawnOptions options;
			options.env = x.env();
			const pid_t pid = Spawn(args[0], { args.begin() + 1, args.end() }, options);
			const std::optional<int> status = pid > 0 ? WaitExit(pid, 20000) : std::nullopt;
			return status ? *status : -1;
		}
	}

	// The program half: only when started by the test below.
	TEST(XvfbProgram, RunsUntilEscape)
	{
		if (!std::getenv("ORVEX_XVFB_PROGRAM"))
		{
			GTEST_SKIP() << "started only by XvfbScreenshot";
		}
		// The software rasterizer's WARP warning is answered in the program.
		platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
		EXPECT_EQ(RunEngine(ProgramMain), 0);
	}

	TEST(XvfbScreenshot, PrintScreenSavesTheWindowsBackground)
	{
		XServer x;
		ASSERT_TRUE(x.running()) << "Xvfb did not start";
		TempDir dir;
		LinkEngineFolder(dir.native());
		dir.writeBytes("engine/config.ini",
			"[Window]\niWidth = 160\niHeight = 120\nbDisplaySplash = false\nbSaveScreenshot = true\n");

		// The program starts in the folder, so that its initial path is there.
		const pid_t pid = SpawnSelf("XvfbProgram.RunsUntilEscape", x.env({ { "ORVEX_XVFB_PROGRAM", "1" } }), dir.native());
		ASSERT_GT(pid, 0);
		const ChildGuard guard(pid);

		const std::string wid = WaitWindowId(dir, 90s);
		const bool started = !wid.empty();
		bool grabbed = false;
		bool saved = false;
		std::optional<int> status;
		if (started)
		{
			// A few frames have been presented once the grab shows the colour.
			grabbed = WaitFor([&] {
				return RunTool(x, { "/usr/bin/import", "-window", wid, dir.nativeChild("grab.png") }) == 0
					&& Image(dir / "grab.png").data() && Image(dir / "grab.png").data()[0] == Background;
			}, 10s);
			// The key is held across a few frames, so a loaded machine cannot drop the click.
			saved = TakeScreenshot(x, wid, dir.native(), 300, 5, 3s).has_value();
			status = EndWithEscape(x, wid, pid);
		}
		ASSERT_TRUE(started) << "the program's window did not come up";
		EXPECT_TRUE(grabbed) << "the window does not show the background";
		ASSERT_TRUE(saved) << "PrintScreen wrote nothing";
		EXPECT_EQ(status, std::optional<int>(0));

		const std::vector<fs::path> shots = ScreenshotFiles(dir.native());
		ASSERT_FALSE(shots.empty());
		EXPECT_EQ(shots[0].extension(), ".png");
		const Image shot(dir / ("Screenshot/" + shots[0].filename().string()));
		ASSERT_EQ(shot.width(), 160u);
		ASSERT_EQ(shot.height(), 120u);
		size_t other = 0;
		for (size_t i = 0; i < 160 * 120; ++i)
		{
			other += shot.data()[i] != Background;
		}
		EXPECT_EQ(other, 0u);
		const Image grab(dir / "grab.png");
		ASSERT_TRUE(grab);
		EXPECT_EQ(grab.data()[grab.width() * grab.height() - 1], Background);
	}
}
