// The main thread that runs the program: what SDL keeps for it is freed when it ends, and the
// log marks its start, its end and the closing of the windows in their order.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>
#include "core/EngineLinks.hpp"
#include "core/WorkingDir.hpp"
#include "engine/core/Entry.hpp"
#include "engine/platform/window/MessageBox.hpp"

using namespace orx;

namespace
{
	std::atomic<int> g_freed{ 0 };
	std::atomic<bool> g_set{ false };

	// SDL's per-thread block holds this value with a destructor, as it holds the current GL
	// context; the block goes only when the thread's state is released.
	void ProgramHoldingThreadState()
	{
		const SDL_TLSID id = SDL_TLSCreate();
		g_set = SDL_TLSSet(id, &g_freed, [](void* freed) { ++*static_cast<std::atomic<int>*>(freed); }) == 0;
	}
}

TEST(MainThread, SDLsStateOfTheThreadIsFreedWhenItEnds)
{
	test::WorkingDir dir;
	ASSERT_TRUE(dir.entered());
	test::LinkEngineFolder(".");
	std::ofstream("engine/config.ini", std::ios::binary) << "[Window]\nbDisplaySplash = false\n";
	platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
	g_freed = 0;
	EXPECT_EQ(RunEngine(&ProgramHoldingThreadState), 0);
	ASSERT_TRUE(g_set.load());
	EXPECT_EQ(g_freed.load(), 1);
	platform::window::SetMessageBoxRecorder(nullptr);
}

namespace
{
	void ReturnAtOnce()
	{
	}

	std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line);)
		{
			lines.push_back(line);
		}
		return lines;
	}
}

TEST(MainThread, TheLogMarksTheMainThreadAndTheWindowsClosingInOrder)
{
	test::WorkingDir dir;
	ASSERT_TRUE(dir.entered());
	test::LinkEngineFolder(".");
	std::ofstream("engine/config.ini", std::ios::binary) << "[Window]\nbDisplaySplash = false\n";
	platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
	EXPECT_EQ(RunEngine(&ReturnAtOnce), 0);
	platform::window::SetMessageBoxRecorder(nullptr);

	const std::vector<std::string> lines = Lines(dir.dir().readBytes(std::string(program_invocation_short_name) + "_log.html"));
	const std::string started = "<p class=\"info\">エンジンの初期化が完了しました。</p>";
	auto at = std::find(lines.begin(), lines.end(), started);
	ASSERT_NE(at, lines.end());
	// From the end of start-up on, line by line; up to 16 dots while the window messages end.
	const char* const expected[] = {
		"<p class=\"info\">メインスレッドを開始しました</p>",
		"<hr width=\"76%\">",
		"<hr width=\"76%\">",
		"<p class=\"info\">メインスレッドを終了しました</p>",
		"<p class=\"info\">ウィンドウメッセージの終了を待機中です。</p>",
		"dots",
		"<p class=\"info\">ウィンドウ表示を終了しました。</p>",
	};
	++at;
	for (const std::string line : expected)
	{
		SCOPED_TRACE(line);
		if (line == "dots")
		{
			int dots = 0;
			for (; at != lines.end() && *at == "<p class=\"info\">.</p>"; ++at)
			{
				++dots;
			}
			EXPECT_LE(dots, 16);
			continue;
		}
		ASSERT_NE(at, lines.end());
		EXPECT_EQ(*at, line);
		++at;
	}
	// Then the engine's end, last before the footer.
	const auto ended = std::find(at, lines.end(), "<p class=\"info\">エンジンを終了しました。</p>");
	ASSERT_NE(ended, lines.end());
	ASSERT_GE(lines.end() - ended, 2);
	EXPECT_EQ((ended + 2)->find("<p class=\"info\">"), std::string::npos) << "the time, then the footer";
}
