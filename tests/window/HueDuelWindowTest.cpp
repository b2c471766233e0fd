// The game program on a private X server: its window appears with title and size, Escape ends
// it with status 0 and a complete log, and a second copy only warns.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "core/EngineLinks.hpp"
#include "XServer.hpp"
#include "XvfbScreenshots.hpp"

using namespace orx;
namespace fs = std::filesystem;

namespace
{
	// A working directory whose engine folder is the staged one (without its configuration).
	void StageRunDir(const test::TempDir& dir)
	{
		test::LinkEngineFolder(dir.native());
	}

	std::string ReadFile(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	// The game comes up in seconds; a sanitized build on a busy machine takes far longer.
	constexpr std::chrono::seconds StartTimeout{ 90 };

	int InfoValue(const std::string& info, const std::string& label)
	{
		const size_t at = info.find(label);
		return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
	}
}

TEST(HueDuelWindow, OpensTitledWindowAndEscapeEndsCleanly)
{
	test::XServer x;
	ASSERT_TRUE(x.running()) << "Xvfb did not start";
	test::TempDir first;
	test::TempDir second;
	StageRunDir(first);
	StageRunDir(second);

	test::SpawnOptions options;
	options.env = x.env();
	options.dir = first.native();
	options.stderrPath = first.nativeChild("stderr.txt");
	options.dieWithParent = true;
	const pid_t game = test::Spawn(ORVEX_HUEDUEL, {}, options);
	ASSERT_GT(game, 0);
	const test::ChildGuard gameGuard(game);

	// On the software rasterizer the start shows its warning first and waits for it.
	ASSERT_TRUE(test::AnswerWarpWarning(x, StartTimeout)) << ReadFile(first.nativeChild("stderr.txt"));
	const std::string wid = test::FindWindow(x, "Hue Duel", StartTimeout);
	ASSERT_FALSE(wid.empty()) << ReadFile(first.nativeChild("stderr.txt"));

	const std::string info = x.tool("/usr/bin/xwininfo", { "-id", wid });
	EXPECT_EQ(InfoValue(info, "Width: "), 1280) << info;
	EXPECT_EQ(InfoValue(info, "Height: "), 600) << info;
	EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
	// Centred on the 1920 x 1080 screen (no window manager, so no frame).
	EXPECT_EQ(InfoValue(info, "Absolute upper-left X: "), (1920 - 1280) / 2);
	EXPECT_EQ(InfoValue(info, "Absolute upper-left Y: "), (1080 - 600) / 2);

	// A second copy of the same program warns and runs on.
	options.dir = second.native();
	options.stderrPath = second.nativeChild("stderr.txt");
	const pid_t copy = test::Spawn(ORVEX_HUEDUEL, {}, options);
	ASSERT_GT(copy, 0);
	const test::ChildGuard copyGuard(copy);
	ASSERT_TRUE(test::AnswerWarpWarning(x, StartTimeout)) << ReadFile(second.nativeChild("stderr.txt"));
	const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
	while (ReadFile(second.nativeChild("HueDuel_log.html")).find("メインスレッドを開始しました") == std::string::npos
		&& std::chrono::steady_clock::now() < deadline)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	EXPECT_NE(ReadFile(second.nativeChild("HueDuel_log.html")).find("アプリケーションを同時起動しています。"), std::string::npos);
	::kill(copy, SIGTERM);
	EXPECT_EQ(test::WaitExit(copy, 20000), std::optional<int>(0)) << "the session's quit request ends the copy cleanly";

	x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid, "key", "Escape" });
	EXPECT_EQ(test::WaitExit(game, 20000), std::optional<int>(0)) << ReadFile(first.nativeChild("stderr.txt"));

	const std::string log = ReadFile(first.nativeChild("HueDuel_log.html"));
	// (Other tests may run the game at the same time, so the first copy can see a second one too.)
	for (const char* line : { "System::Update() : ExitEvent EscapeKey", "メインスレッドを終了しました", "ウィンドウ表示を終了しました。",
			 "ウィンドウクラスの登録を解除しました。", "エンジンを終了しました。", "</html>" })
	{
		EXPECT_NE(log.find(line), std::string::npos) << line;
	}
	EXPECT_LT(log.find("ExitEvent EscapeKey"), log.find("エンジンを終了しました。"));
}
