// The whole engine on a private X display: files dropped on the main window through pushed drop
// events, the clipboard used from Main while xclip reads and writes it, and a dialog over the
// main window (the window handle reached the components at start-up) cancelled with Escape.
// The program is this test executable run again in a fresh folder, with ORVEX_DESKTOP_PROGRAM
// set; the two sides step each other on through files in that folder.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "core/EngineLinks.hpp"
#include "engine/api/Clipboard.hpp"
#include "engine/api/Dialog.hpp"
#include "engine/api/Dragdrop.hpp"
#include "engine/api/System.hpp"
#include "engine/core/Entry.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include "engine/platform/desktop/Dialogs.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/MainWindow.hpp"
#include "DesktopSupport.hpp"
#include "window/SelfProgram.hpp"
#include <SDL.h>
// Last: the X11 headers behind it define short macro names.
#include "window/WindowIdFile.hpp"

namespace orx::test
{
	namespace
	{
		namespace fs = std::filesystem;

		// Program side --------------------------------------------------------------------

		void Publish(const std::string& name, const std::string& content)
		{
			std::ofstream(name + ".tmp") << content;
			fs::rename(name + ".tmp", name);
		}

		// Runs frames until the condition holds; false after the deadline or an exit.
		template <class Condition>
		bool FramesUntil(Condition condition, const std::chrono::seconds timeout = 60s)
		{
			const auto end = std::chrono::steady_clock::now() + timeout;
			while (std::chrono::steady_clock::now() < end)
			{
				if (condition())
				{
					return true;
				}
				if (!System::Update())
				{
					return false;
				}
				std::this_thread::sleep_for(5ms);
			}
			return false;
		}

		bool Arrived(const std::string& name)
		{
			return fs::exists(name);
		}

		void PushDrop(const std::vector<std::string>& files)
		{
			const Uint32 window = platform::window::MainWindowID();
			SDL_Event begin{};
			begin.type = SDL_DROPBEGIN;
			begin.drop.windowID = window;
			SDL_PushEvent(&begin);
			for (const std::string& file : files)
			{
				SDL_Event drop{};
				drop.type = SDL_DROPFILE;
				drop.drop.windowID = window;
				drop.drop.file = SDL_strdup(file.c_str());
				SDL_PushEvent(&drop);
			}
			SDL_Event complete{};
			complete.type = SDL_DROPCOMPLETE;
			complete.drop.windowID = window;
			SDL_PushEvent(&complete);
		}

		std::string Lines(const std::vector<FilePath>& paths)
		{
			std::string out;
			for (const FilePath& path : paths)
			{
				out += platform::text::ToUTF8(path) + "\n";
			}
			return out;
		}

		platform::desktop::DialogAnswer LeaveToTheUser(const platform::desktop::ShownDialog& shown)
		{
			Publish("dialog", std::to_string(shown.windowId) + " " + (shown.hasOwner ? "owned" : "alone"));
			return { platform::desktop::DialogAnswer::Action::Leave };
		}

		void DesktopMain()
		{
			// The window is up.
			if (!WriteWindowIdFile())
			{
				return;
			}
			if (!FramesUntil([] { return Arrived("pointer-placed"); }))
			{
				return;
			}

			// Drops: the paths in order, then nothing; none while not accepting.
			const std::string deep = "/data/" + std::string(300, 'x') + "/最後.txt";
			PushDrop({ "/data/one.png", "/data/二つ目 の.txt", deep });
			FramesUntil([] { return Dragdrop::HasNewFilePaths(); }, 30s);
			const std::vector<FilePath> first = Dragdrop::TakeFilePaths();
			const Point pos = Dragdrop::GetDropPos();
			const bool afterTake = Dragdrop::HasNewFilePaths();
			const std::vector<FilePath> second = Dragdrop::TakeFilePaths();
			Dragdrop::AcceptFiles(false);
			PushDrop({ "/data/refused.png" });
			FramesUntil([] { return false; }, 1s);
			const bool refused = !Dragdrop::HasNewFilePaths() && Dragdrop::TakeFilePaths().empty();
			Dragdrop::AcceptFiles(true);
			PushDrop({ "/data/again.png" });
			FramesUntil([] { return Dragdrop::HasNewFilePaths(); }, 30s);
			std::ostringstream drops;
			drops << Lines(first) << "pos " << pos.x << " " << pos.y << "\n"
				<< "after take " << afterTake << "\nsecond " << second.size() << "\nrefused " << refused << "\n"
				<< "again " << Lines(Dragdrop::TakeFilePaths());
			Publish("drops", drops.str());

			// The clipboard from Main: xclip reads what was set, then offers its own text.
			Clipboard::SetText(u"メインから置いた文字列");
			Publish("text-set", "");
			if (!FramesUntil([] { return Arrived("xclip-offered"); }))
			{
				return;
			}
			Publish("text-read", platform::text::ToUTF8(Clipboard::GetText()));

			// A dialog over the main window, left to the user.
			platform::desktop::SetDialogResponder(&LeaveToTheUser);
			const Optional<Color> color = Dialog::GetColor();
			platform::desktop::SetDialogResponder(nullptr);
			Publish("color", color ? "chosen" : "none");
			FramesUntil([] { return false; }, 1s);
		}

		// Test side -----------------------------------------------------------------------

		std::string WaitRead(const TempDir& dir, const std::string& name)
		{
			if (!WaitFor([&] { return fs::exists(dir.nativeChild(name)); }, 60s))
			{
				return "(missing " + name + ")";
			}
			return dir.readBytes(name);
		}
	}

	// The program half: only when started by the test below.
	TEST(DesktopProgram, RunsTheDesktopScript)
	{
		if (!std::getenv("ORVEX_DESKTOP_PROGRAM"))
		{
			GTEST_SKIP() << "started only by EngineDesktop";
		}
		// The software rasterizer's WARP warning is answered in the program.
		platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
		EXPECT_EQ(RunEngine(DesktopMain), 0);
	}

	TEST(EngineDesktop, DropsClipboardAndDialogOverTheMainWindow)
	{
		XServer x;
		ASSERT_TRUE(x.running()) << "Xvfb did not start";
		TempDir dir;
		LinkEngineFolder(dir.native());
		dir.writeBytes("engine/config.ini", "[Window]\niWidth = 320\niHeight = 240\nbDisplaySplash = false\n");
		fs::create_directories(dir.nativeChild("data"));

		std::vector<std::pair<std::string, std::string>> variables = DesktopVariables(x.display(), dir.nativeChild("data"));
		variables.insert(variables.end(), { { "SDL_VIDEODRIVER", "x11" }, { "SDL_AUDIODRIVER", "dummy" }, { "ORVEX_DESKTOP_PROGRAM", "1" } });
		const pid_t pid = SpawnSelf("DesktopProgram.*", EnvironmentWith(variables), dir.native());
		ASSERT_GT(pid, 0);
		const ChildGuard guard(pid);

		const std::string wid = WaitRead(dir, "wid");
		ASSERT_EQ(wid.find("missing"), std::string::npos) << "the window did not come up; log:\n" << LogTail(dir);
		// The drop lands where the pointer is.
		ASSERT_TRUE(WaitFor([&] { return x.tool("/usr/bin/xwininfo", { "-id", wid }).find("IsViewable") != std::string::npos; }, 30s));
		const std::string geometry = x.tool("/usr/bin/xwininfo", { "-id", wid });
		const auto corner = [&](const std::string& label) {
			const size_t at = geometry.find(label);
			return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + label.size()));
		};
		const int left = corner("Absolute upper-left X:");
		const int top = corner("Absolute upper-left Y:");
		ASSERT_GE(left, 0);
		ASSERT_GE(top, 0);
		x.tool("/usr/bin/xdotool", { "mousemove", "--sync", std::to_string(left + 30), std::to_string(top + 40) });
		dir.writeBytes("pointer-placed", "");

		const std::string deep = "/data/" + std::string(300, 'x') + "/最後.txt";
		EXPECT_EQ(WaitRead(dir, "drops"),
			"/data/one.png\n/data/二つ目 の.txt\n" + deep + "\npos 30 40\nafter take 0\nsecond 0\nrefused 1\nagain /data/again.png\n");

		// Main set the text; the primary loop serves xclip's request.
		WaitRead(dir, "text-set");
		EXPECT_EQ(x.tool("/usr/bin/xclip", { "-selection", "clipboard", "-o" }), "メインから置いた文字列");
		dir.writeBytes("offer.txt", "xclip が置いた文字列");
		SpawnOptions xclip;
		xclip.env = x.env();
		xclip.dieWithParent = true;
		const pid_t offering = Spawn("/usr/bin/xclip", { "-quiet", "-selection", "clipboard", "-i", dir.nativeChild("offer.txt") }, xclip);
		ASSERT_GT(offering, 0);
		const ChildGuard offerGuard(offering);
		ASSERT_TRUE(WaitFor([&] { return x.tool("/usr/bin/xclip", { "-selection", "clipboard", "-o" }) == "xclip が置いた文字列"; }, 20s));
		dir.writeBytes("xclip-offered", "");
		EXPECT_EQ(WaitRead(dir, "text-read"), "xclip が置いた文字列");

		// The colour dialog sits over the main window; Escape cancels it.
		std::istringstream dialog(WaitRead(dir, "dialog"));
		std::string dialogWid;
		std::string owned;
		dialog >> dialogWid >> owned;
		EXPECT_EQ(owned, "owned");
		ASSERT_TRUE(WaitFor([&] { return x.tool("/usr/bin/xwininfo", { "-id", dialogWid }).find("IsViewable") != std::string::npos; }, 30s));
		std::ostringstream mainHex;
		mainHex << "0x" << std::hex << std::stoull(wid);
		EXPECT_NE(x.tool("/usr/bin/xprop", { "-id", dialogWid, "WM_TRANSIENT_FOR" }).find(mainHex.str()), std::string::npos)
			<< "the dialog is not kept over the main window " << mainHex.str();
		x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", dialogWid, "key", "Escape" });
		EXPECT_EQ(WaitRead(dir, "color"), "none");

		EXPECT_EQ(WaitExit(pid, 60000), std::optional<int>(0)) << LogTail(dir);
	}
}
