// The configuration file: the default file written byte for byte, typed reads, unreadable
// files, window sizes that cannot be used, and the version file check.
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "core/DefaultConfigText.hpp"
#include "core/WorkingDir.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/core/Config.hpp"
#include "engine/core/EngineVersion.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/MessageBox.hpp"

using namespace orx;

namespace
{
	// Runs the configuration loader and the engine version check on real files in an empty
	// directory, and judges them by return values, the log file and the message boxes. The fixture
	// enters the directory and installs the recorders before it builds the registry and opens the
	// log. Each test then writes its files, makes the call and reads the effects back. The box
	// recorder is a plain function, so what it collects is kept in this global, which has to be
	// cleared before each use.
	std::vector<std::pair<std::u16string, std::u16string>> g_boxes;

	void RecordBox(const std::u16string& text, const std::u16string& caption)
	{
		g_boxes.emplace_back(text, caption);
	}

	// Swallows the debugger echo, as these tests read the log file instead.
	void Quiet(const std::u16string&) {}

	// A registry with its log open, in an empty working directory.
	class EngineInEmptyDir : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes its
			// files into some other directory.
			ASSERT_TRUE(m_dir.entered());
			g_boxes.clear();
			platform::window::SetMessageBoxRecorder(&RecordBox);
			platform::debug::SetDebugOutputRecorder(&Quiet);
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
		}

		void TearDown() override
		{
			// The registry goes first, while the recorders are still in place to take whatever it
			// reports on its way down.
			m_engine.reset();
			platform::window::SetMessageBoxRecorder(nullptr);
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		// Makes the parent folder first, so a test can name "engine/config.ini" while the
		// directory is still empty. A parent that already exists is no error.
		void write(const std::string& name, const std::string& bytes)
		{
			std::filesystem::create_directories(std::filesystem::path(m_dir.dir().nativeChild(name)).parent_path());
			m_dir.dir().writeBytes(name, bytes);
		}

		std::string log() const { return m_dir.dir().readBytes("test_core_log.html"); }

		test::WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}

TEST_F(EngineInEmptyDir, MissingConfigIsWrittenFromTheDefaultText)
{
	// A missing file does not count as a failure: load writes the default text and still returns
	// true.
	ASSERT_TRUE(OrvexEngine::GetConfig()->load());
	EXPECT_EQ(m_dir.dir().readBytes("engine/config.ini"), test::ExpectedDefaultConfig);
	EXPECT_NE(log().find("<p class=\"info\">config が見つからなかったので、デフォルトの config を作成しました。</p>\n"), std::string::npos);

	const INIReader& reader = OrvexEngine::GetConfig()->getINIReader();
	EXPECT_EQ(detail::ConfigWindowSize(reader), Point(640, 480));
	// The fallbacks from here on are the opposite of what is expected, so a key that was not read
	// would show.
	EXPECT_FALSE(reader.getOr<bool>(u"Window.bFullscreen", true));
	EXPECT_TRUE(reader.getOr<bool>(u"Window.bSaveScreenshot", false));
	EXPECT_EQ(reader.getOr<String>(u"D3D11.eDriverType", u""), u"Hardware");
}

TEST_F(EngineInEmptyDir, ExistingConfigIsReadAndLeftAlone)
{
	const std::string text =
		"[Window]\niWidth = 1280\niHeight = 600\nbFullscreen = TRUE\nbDisplaySplash = yes\n"
		"[D3D11]\neDriverType = warp\n";
	write("engine/config.ini", text);
	ASSERT_TRUE(OrvexEngine::GetConfig()->load());
	// The text lacks keys such as bSaveScreenshot, and load must not add them to a file that
	// exists.
	EXPECT_EQ(m_dir.dir().readBytes("engine/config.ini"), text);
	EXPECT_EQ(log().find("デフォルトの config"), std::string::npos);

	const INIReader& reader = OrvexEngine::GetConfig()->getINIReader();
	EXPECT_EQ(detail::ConfigWindowSize(reader), Point(1280, 600));
	EXPECT_TRUE(reader.getOr<bool>(u"Window.bFullscreen", false));	// any letter case
	EXPECT_TRUE(reader.getOr<bool>(u"Window.bDisplaySplash", true));	// "yes" is no boolean: the default
	EXPECT_FALSE(reader.getOr<bool>(u"Window.bSaveScreenshot", false));	// missing: the reader's default
	// The file says "warp", and a string read does not turn it into capitals.
	EXPECT_NE(reader.getOr<String>(u"D3D11.eDriverType", u""), u"WARP");
}

TEST_F(EngineInEmptyDir, LaterChangesToTheFileAreNotSeen)
{
	write("engine/config.ini", "[Window]\niWidth = 800\n");
	ASSERT_TRUE(OrvexEngine::GetConfig()->load());
	// Nothing loads the file again after this write, so the reader must answer from what it took
	// in before: 800, not 900.
	write("engine/config.ini", "[Window]\niWidth = 900\n");
	EXPECT_EQ(OrvexEngine::GetConfig()->getINIReader().getOr<int32>(u"Window.iWidth", 0), 800);
}

TEST_F(EngineInEmptyDir, UnreadableConfigFailsWithItsMessage)
{
	// A directory under the file's name is present but cannot be read as a file. That tells this
	// case from a missing file, which load would replace with the default.
	std::filesystem::create_directories(m_dir.dir().nativeChild("engine/config.ini"));
	EXPECT_FALSE(OrvexEngine::GetConfig()->load());
	EXPECT_NE(log().find("<p class=\"warning\">config の読み込みに失敗しました。</p>\n"), std::string::npos);
}

TEST_F(EngineInEmptyDir, WindowSidesThatCannotBeUsedFallBackToTheDefaults)
{
	struct Case
	{
		const char* name;
		std::string lines;
		Point size;
	};
	// Each side is judged alone: 1 to 16384 is used, anything else becomes 640 for the width or
	// 480 for the height. So 0 x 700 gives 640 x 700, and 16385 is one too many. A number beyond
	// int32 also falls back instead of wrapping.
	const Case cases[] = {
		{ "ordinary", "iWidth = 1280\niHeight = 600\n", { 1280, 600 } },
		{ "smallest", "iWidth = 1\niHeight = 1\n", { 1, 1 } },
		{ "largest", "iWidth = 16384\niHeight = 16384\n", { 16384, 16384 } },
		{ "zero", "iWidth = 0\niHeight = 0\n", { 640, 480 } },
		{ "negative", "iWidth = -640\niHeight = -1\n", { 640, 480 } },
		{ "absurd", "iWidth = 1000000\niHeight = 16385\n", { 640, 480 } },
		{ "beyond int32", "iWidth = 99999999999\niHeight = 480\n", { 640, 480 } },
		{ "not a number", "iWidth = wide\niHeight = \n", { 640, 480 } },
		{ "one bad side", "iWidth = 0\niHeight = 700\n", { 640, 700 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		write("size.ini", "[Window]\n" + c.lines);
		// The reader is made after the write, so it sees the lines of this case.
		INIReader reader(u"size.ini");
		ASSERT_TRUE(reader.isOpened());
		EXPECT_EQ(detail::ConfigWindowSize(reader), c.size);
	}
	// All cases share one log, so the line may come from "zero" or from "one bad side".
	EXPECT_NE(log().find("<p class=\"warning\">Window.iWidth の値 0 は使えないため 640 にします。</p>"), std::string::npos);
}

TEST_F(EngineInEmptyDir, VersionFile)
{
	const std::string good("\x0C\x51\x33\x01", 4);
	struct Case
	{
		const char* name;
		bool present;
		std::string bytes;
		bool passes;
		const char* message;
	};
	// Only the first four bytes count, and in this order: extra bytes behind them pass, while the
	// same four reversed, or just three, fail.
	const Case cases[] = {
		{ "right number", true, good, true, nullptr },
		{ "right number, more bytes", true, good + "trailing", true, nullptr },
		{ "bytes reversed", true, std::string("\x01\x33\x51\x0C", 4), false, "engine フォルダのバージョンが異なります。" },
		{ "too short", true, std::string("\x0C\x51\x33", 3), false, "engine フォルダのバージョンが異なります。" },
		{ "empty", true, "", false, "engine フォルダのバージョンが異なります。" },
		{ "missing", false, "", false, "Orvex Version Validation ファイルがありません。" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		g_boxes.clear();
		// Without this the "missing" case would find the file of the case before. Removing a file
		// that is not there is no error.
		std::filesystem::remove(m_dir.dir().nativeChild("engine/OrvexVersion"));
		if (c.present)
		{
			write("engine/OrvexVersion", c.bytes);
		}
		// Three cases log the same sentence, so the searches below start at the old end of the log
		// and cannot match an earlier case.
		const size_t logBefore = log().size();
		EXPECT_EQ(checkEngineVersion(), c.passes);
		if (c.passes)
		{
			EXPECT_TRUE(g_boxes.empty());
			continue;
		}
		// Fatal, because the next lines read the first box.
		ASSERT_EQ(g_boxes.size(), 1u);
		const std::string message = c.message;
		EXPECT_EQ(platform::text::ToUTF8(g_boxes[0].first), message);
		EXPECT_EQ(g_boxes[0].second, u"Orvex エラー");
		const std::string errorLine = "<p class=\"error\">" + message + "</p>\n";
		const size_t error = log().find(errorLine, logBefore);
		ASSERT_NE(error, std::string::npos);
		// A missing file's full path goes on a line of its own just before the sentence.
		if (c.present)
		{
			EXPECT_EQ(log().find("を探した場所", logBefore), std::string::npos);
			continue;
		}
		const std::string places = "<p class=\"info\">Orvex Version Validation ファイルを探した場所: "
			+ platform::text::ToUTF8(FileSystem::FullPath(u"engine/OrvexVersion")) + "</p>\n";
		// Keeps the subtraction below from wrapping under zero. Comparing the text that ends where
		// the error begins proves that the two lines are adjacent.
		ASSERT_GE(error, places.size());
		EXPECT_EQ(log().substr(error - places.size(), places.size()), places);
	}
}
