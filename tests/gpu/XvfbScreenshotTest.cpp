// Under Xvfb: a program's window shows its background colour, and PrintScreen (sent with
// xdotool) writes a PNG of that colour in "Screenshot". The program is this test executable run
// again in a fresh folder on the X display, with ORVEX_XVFB_PROGRAM set.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "core/EngineLinks.hpp"
#include "engine/api/Graphics.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/System.hpp"
#include "engine/core/Entry.hpp"
#include "engine/platform/window/MainWindow.hpp"
// Last: the X11 headers behind it define short macro names.
#include <SDL_syswm.h>
#undef None
#undef Status
#undef Bool

extern char** environ;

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
				if (!written)
				{
					SDL_SysWMinfo info;
					SDL_VERSION(&info.version);
					if (SDL_GetWindowWMInfo(static_cast<SDL_Window*>(platform::window::MainWindowHandle()), &info))
					{
						std::ofstream("wid.tmp") << info.info.x11.window;
						fs::rename("wid.tmp", "wid");
						written = true;
					}
				}
			}
		}

		pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
		{
			std::vector<char*> argv;
			for (const std::string& a : args)
			{
				argv.push_back(const_cast<char*>(a.c_str()));
			}
			argv.push_back(nullptr);
			std::vector<std::string> env;
			for (char** e = environ; *e; ++e)
			{
				env.emplace_back(*e);
			}
			env.insert(env.end(), extraEnv.begin(), extraEnv.end());
			std::vector<char*> envp;
			for (const std::string& e : env)
			{
				envp.push_back(const_cast<char*>(e.c_str()));
			}
			envp.push_back(nullptr);
			pid_t pid = -1;
			if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
			{
				return -1;
			}
			return pid;
		}

		// Runs a tool to its end; its exit status, or -1.
		int RunTool(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
		{
			const pid_t pid = Spawn(args, extraEnv);
			int status = 0;
			if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
			{
				return -1;
			}
			return WEXITSTATUS(status);
		}

		// Waits for a child for up to the timeout; kills it after that.
		int Reap(const pid_t pid, const std::chrono::milliseconds timeout)
		{
			const auto end = std::chrono::steady_clock::now() + timeout;
			int status = 0;
			while (std::chrono::steady_clock::now() < end)
			{
				if (waitpid(pid, &status, WNOHANG) == pid)
				{
					return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
				}
				std::this_thread::sleep_for(20ms);
			}
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			return -2;
		}

		template <class Condition>
		bool WaitFor(Condition condition, const std::chrono::milliseconds timeout)
		{
			const auto end = std::chrono::steady_clock::now() + timeout;
			while (std::chrono::steady_clock::now() < end)
			{
				if (condition())
				{
					return true;
				}
				std::this_thread::sleep_for(50ms);
			}
			return condition();
		}

		int FreeDisplay()
		{
			for (int n = 140; n < 240; ++n)
			{
				if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
				{
					return n;
				}
			}
			return -1;
		}

		class Xvfb
		{
		public:
			Xvfb()
			{
				const int n = FreeDisplay();
				if (n < 0)
				{
					return;
				}
				display = ":" + std::to_string(n);
				pid = Spawn({ "Xvfb", display, "-nolisten", "tcp", "-screen", "0", "640x480x24" });
				const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
				ready = pid > 0 && WaitFor([&] { return fs::exists(socket); }, 10s);
			}

			~Xvfb()
			{
				if (pid > 0)
				{
					kill(pid, SIGTERM);
					Reap(pid, 5s);
				}
			}

			std::string display;
			pid_t pid = -1;
			bool ready = false;
		};
	}

	// The program half: only when started by the test below.
	TEST(XvfbProgram, RunsUntilEscape)
	{
		if (!std::getenv("ORVEX_XVFB_PROGRAM"))
		{
			GTEST_SKIP() << "started only by XvfbScreenshot";
		}
		EXPECT_EQ(RunEngine(ProgramMain), 0);
	}

	TEST(XvfbScreenshot, PrintScreenSavesTheWindowsBackground)
	{
		Xvfb x;
		ASSERT_TRUE(x.ready) << "Xvfb did not start";
		TempDir dir;
		LinkEngineFolder(dir.native());
		dir.writeBytes("engine/config.ini",
			"[Window]\niWidth = 160\niHeight = 120\nbDisplaySplash = false\nbSaveScreenshot = true\n");

		const std::string self = fs::read_symlink("/proc/self/exe").string();
		const std::vector<std::string> env = { "DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11",
			"ORVEX_XVFB_PROGRAM=1" };
		// The program starts in the folder, so that its initial path is there.
		const std::string program = "cd '" + dir.native() + "' && exec '" + self + "' --gtest_filter=XvfbProgram.RunsUntilEscape";
		const pid_t pid = Spawn({ "sh", "-c", program }, env);
		ASSERT_GT(pid, 0);

		const std::string widPath = dir.nativeChild("wid");
		const bool started = WaitFor([&] { return fs::exists(widPath); }, 20s);
		std::string wid;
		std::ifstream(widPath) >> wid;
		const std::vector<std::string> xenv = { "DISPLAY=" + x.display };
		bool grabbed = false;
		bool saved = false;
		if (started && !wid.empty())
		{
			// A few frames have been presented once the grab shows the colour.
			grabbed = WaitFor([&] {
				return RunTool({ "import", "-window", wid, dir.nativeChild("grab.png") }, xenv) == 0
					&& Image(dir / "grab.png").data() && Image(dir / "grab.png").data()[0] == Background;
			}, 10s);
			// The key is held across a few frames, so a loaded machine cannot drop the click.
			const auto written = [&] {
				std::error_code ec;
				return fs::exists(dir.nativeChild("Screenshot"), ec) && !fs::is_empty(dir.nativeChild("Screenshot"), ec);
			};
			for (int attempt = 0; attempt < 5 && !saved; ++attempt)
			{
				RunTool({ "xdotool", "windowfocus", "--sync", wid, "keydown", "Print", "sleep", "0.3", "keyup", "Print" }, xenv);
				saved = WaitFor(written, 3s);
			}
		}
		int status = -2;
		for (int attempt = 0; attempt < 5 && status == -2 && started && !wid.empty(); ++attempt)
		{
			RunTool({ "xdotool", "windowfocus", "--sync", wid, "keydown", "Escape", "sleep", "0.3", "keyup", "Escape" }, xenv);
			int raw = 0;
			if (WaitFor([&] { return waitpid(pid, &raw, WNOHANG) == pid; }, 3s))
			{
				status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
			}
		}
		if (status == -2)
		{
			status = Reap(pid, 5s);
		}
		ASSERT_TRUE(started) << "the program's window did not come up";
		EXPECT_TRUE(grabbed) << "the window does not show the background";
		ASSERT_TRUE(saved) << "PrintScreen wrote nothing";
		EXPECT_EQ(status, 0);

		std::vector<fs::path> shots;
		for (const fs::directory_entry& e : fs::directory_iterator(dir.nativeChild("Screenshot")))
		{
			shots.push_back(e.path());
		}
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
