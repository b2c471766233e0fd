// The example programs on a private X server: each opens its window, draws a frame that
// PrintScreen saves as a picture of more than a plain background, and ends with 0 on Escape.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "engine/api/Image.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "window/XvfbScreenshots.hpp"

using namespace orx;
namespace fs = std::filesystem;

namespace
{
	std::string ReadFile(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	// The working directory gets links to the examples' staged runtime files and its own configuration.
	void LinkRuntime(const test::TempDir& dir)
	{
		fs::create_directories(dir.nativeChild("engine"));
		for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ORVEX_EXAMPLES_DIR) / "engine"))
		{
			if (entry.path().filename() != "config.ini")
			{
				fs::create_symlink(entry.path(), fs::path(dir.nativeChild("engine")) / entry.path().filename());
			}
		}
	}

}

TEST(Examples, EachDrawsAndEndsOnEscape)
{
	struct Case { const char* program; const char* title; size_t minColours; };
	const Case cases[] = {
		{ "Shapes", "Orvex: shapes and text", 6 },
		{ "TextureSound", "Orvex: texture and sound", 4 },
		{ "Scene3D", "Orvex: 3D scene", 20 },
	};
	if (!fs::exists(fs::path(ORVEX_EXAMPLES_DIR) / "Shapes"))
	{
		GTEST_SKIP() << "the examples are not built (ORVEX_BUILD_EXAMPLES=OFF)";
	}
	test::XServer x;
	ASSERT_TRUE(x.running()) << "Xvfb did not start";
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.program);
		test::TempDir dir;
		LinkRuntime(dir);

		test::SpawnOptions options;
		options.env = x.env();
		options.dir = dir.native();
		options.stderrPath = dir.nativeChild("stderr.txt");
		options.dieWithParent = true;
		const pid_t pid = test::Spawn(std::string(ORVEX_EXAMPLES_DIR) + "/" + c.program, {}, options);
		ASSERT_GT(pid, 0);
		const test::ChildGuard guard(pid);

		// On the software rasterizer the start shows its warning first and waits for it.
		ASSERT_TRUE(test::AnswerWarpWarning(x, std::chrono::seconds(60))) << ReadFile(dir.nativeChild("stderr.txt"));
		const std::string wid = test::FindWindow(x, c.title, std::chrono::seconds(90));
		ASSERT_FALSE(wid.empty()) << ReadFile(dir.nativeChild("stderr.txt"));

		// A few frames in, so that the picture is the program's own.
		const std::string log = dir.nativeChild(std::string(c.program) + "_log.html");
		ASSERT_TRUE(test::WaitFor([&] { return ReadFile(log).find("メインスレッドを開始しました") != std::string::npos; }, 30000));
		std::this_thread::sleep_for(std::chrono::milliseconds(500));
		// Held for longer than a slow frame, and pressed again while no frame saw it: a frame on a
		// busy machine can take longer than the hold (held longer, the key would repeat).
		ASSERT_TRUE(test::WaitFor([&] {
			x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid, "keydown", "Print" });
			std::this_thread::sleep_for(std::chrono::milliseconds(500));
			x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid, "keyup", "Print" });
			return test::WaitFor([&] { return !test::ScreenshotFiles(dir.native()).empty(); }, 10000);
		}, 60000)) << ReadFile(log);

		x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid, "key", "Escape" });
		EXPECT_EQ(test::WaitExit(pid, 30000), std::optional<int>(0)) << ReadFile(dir.nativeChild("stderr.txt"));

		// The file may still be written when it first shows; it is whole once the program ended.
		const std::vector<fs::path> shots = test::ScreenshotFiles(dir.native());
		ASSERT_EQ(shots.size(), 1u);
		const Image shot(platform::text::FromUTF8(shots[0].string()));
		ASSERT_EQ(shot.width(), 640u);
		ASSERT_EQ(shot.height(), 480u);
		std::set<uint32> colours;
		for (uint32 i = 0; i < shot.width() * shot.height(); ++i)
		{
			const Color p = shot.data()[i];
			colours.insert(p.r | (p.g << 8) | (p.b << 16));
		}
		EXPECT_GE(colours.size(), c.minColours);
		if (const char* keep = std::getenv("ORVEX_KEEP_SCREENSHOTS"))
		{
			fs::copy_file(shots[0], fs::path(keep) / (std::string(c.program) + ".png"), fs::copy_options::overwrite_existing);
		}
	}
}
