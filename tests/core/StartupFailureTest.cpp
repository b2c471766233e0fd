// The game program started in folders the engine cannot use: it ends with status 255 (-1), and
// its log and message boxes say why; a missing configuration is written from the default text.
#include <filesystem>
#include <string>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "core/DefaultConfigText.hpp"
#include "core/ProgramRun.hpp"

using namespace orx;

namespace
{
	const std::string Version("\x0C\x51\x33\x01", 4);

	struct Failure
	{
		const char* name;
		bool engineFolder;
		const char* versionBytes;	// nullptr: no version file
		bool configIsFolder;
		const char* logLine;
		const char* box;	// the failing step's own box, before the start-up failure box
		const char* places;	// the line naming the places looked at, just before; '@' is the folder; nullptr: none
	};

	// A start-up that fails takes a second or two; a sanitized copy on a busy machine far longer.
	constexpr int ProgramTimeoutMs = 60000;

	std::string Read(const test::TempDir& dir, const std::string& name)
	{
		return dir.readBytes(name);
	}

	// A copy of the game program in its own folder, where no engine folder sits beside it.
	std::string CopyProgram(const test::TempDir& dir)
	{
		std::filesystem::create_directories(dir.nativeChild("bin"));
		const std::string program = dir.nativeChild("bin/HueDuel");
		std::filesystem::copy_file(ORVEX_HUEDUEL, program);
		std::filesystem::permissions(program, std::filesystem::perms::owner_all);
		return program;
	}
}

TEST(StartupFailure, EndsWithMinusOneAndSaysWhy)
{
	const Failure cases[] = {
		{ "empty folder", false, nullptr, false,
			"<p class=\"error\">engine フォルダがありません。</p>\n", "Orvex エラー: engine フォルダがありません。\n",
			"<p class=\"info\">engine フォルダを探した場所: @/engine, @/bin/engine</p>\n" },
		{ "no version file", true, nullptr, false,
			"<p class=\"error\">Orvex Version Validation ファイルがありません。</p>\n",
			"Orvex エラー: Orvex Version Validation ファイルがありません。\n",
			"<p class=\"info\">Orvex Version Validation ファイルを探した場所: @/engine/OrvexVersion</p>\n" },
		{ "wrong version", true, "\x01\x33\x51\x0C", false,
			"<p class=\"error\">engine フォルダのバージョンが異なります。</p>\n", "Orvex エラー: engine フォルダのバージョンが異なります。\n", nullptr },
		{ "unreadable configuration", true, "\x0C\x51\x33\x01", true,
			"<p class=\"warning\">config の読み込みに失敗しました。</p>\n", nullptr, nullptr },
	};
	for (const Failure& c : cases)
	{
		SCOPED_TRACE(c.name);
		test::TempDir dir;
		if (c.engineFolder)
		{
			std::filesystem::create_directories(dir.nativeChild("engine"));
		}
		if (c.versionBytes)
		{
			dir.writeBytes("engine/OrvexVersion", std::string(c.versionBytes, 4));
		}
		if (c.configIsFolder)
		{
			std::filesystem::create_directories(dir.nativeChild("engine/config.ini"));
		}

		const std::string program = CopyProgram(dir);
		const test::ProgramResult result = test::RunProgram(program, dir.native(), dir.nativeChild("stderr.txt"), ProgramTimeoutMs);
		ASSERT_TRUE(result.exited);
		EXPECT_EQ(result.status, 255);

		const std::string log = Read(dir, "HueDuel_log.html");
		const size_t cause = log.find(c.logLine);
		ASSERT_NE(cause, std::string::npos) << log;
		if (c.places)
		{
			// The sentence stands alone; the full paths looked at come on the line before it.
			std::string places = c.places;
			for (size_t at = places.find('@'); at != std::string::npos; at = places.find('@', at + dir.native().size()))
			{
				places.replace(at, 1, dir.native());
			}
			ASSERT_GE(cause, places.size()) << log;
			EXPECT_EQ(log.substr(cause - places.size(), places.size()), places) << log;
		}
		const size_t end = log.find("<p class=\"error\">エンジンの初期化に失敗したため、アプリケーションを終了します。</p>\n", cause);
		EXPECT_NE(end, std::string::npos);
		EXPECT_EQ(log.find("エンジンの初期化が完了しました。"), std::string::npos);
		// The engine's end lines come last, then the footer.
		EXPECT_NE(log.find("<p class=\"info\">エンジンを終了しました。</p>\n", end), std::string::npos);
		EXPECT_EQ(log.substr(log.size() - 7), "</html>");

		// Without a display the boxes go to standard error, in order, and nothing waits on them.
		const std::string errors = Read(dir, "stderr.txt");
		const size_t startupBox = errors.find("Orvex 初期化エラー: エンジンの初期化に失敗しました。詳細は生成されたログファイルを確認してください。");
		ASSERT_NE(startupBox, std::string::npos) << errors;
		if (c.box)
		{
			const size_t ownBox = errors.find(c.box);
			ASSERT_NE(ownBox, std::string::npos) << errors;
			EXPECT_LT(ownBox, startupBox);
		}
	}
}

TEST(StartupFailure, MissingConfigurationIsWrittenFromTheDefaultText)
{
	test::TempDir dir;
	std::filesystem::create_directories(dir.nativeChild("engine"));
	dir.writeBytes("engine/OrvexVersion", Version);

	const std::string& expected = test::ExpectedDefaultConfig;

	// Whatever follows in this bare folder, the file is written early in start-up; the run ends
	// there or is stopped once the file is whole and its log line is out.
	const std::string config = dir.nativeChild("engine/config.ini");
	const std::string created = "<p class=\"info\">config が見つからなかったので、デフォルトの config を作成しました。</p>\n";
	test::RunProgram(CopyProgram(dir), dir.native(), dir.nativeChild("stderr.txt"), ProgramTimeoutMs, [&] {
		std::error_code ec;
		return std::filesystem::file_size(config, ec) == expected.size() && !ec
			&& Read(dir, "HueDuel_log.html").find(created) != std::string::npos;
	});

	EXPECT_EQ(Read(dir, "engine/config.ini"), expected);
	EXPECT_NE(Read(dir, "HueDuel_log.html").find(created), std::string::npos);
}

TEST(StartupFailure, LogIsNamedAfterTheProgramFileWithItsNameEscaped)
{
	test::TempDir dir;
	const std::string program = dir.nativeChild("Hue&Duel's.bin");
	std::filesystem::copy_file(ORVEX_HUEDUEL, program);
	std::filesystem::permissions(program, std::filesystem::perms::owner_all);
	std::filesystem::create_directories(dir.nativeChild("run"));

	const test::ProgramResult result = test::RunProgram(program, dir.nativeChild("run"), dir.nativeChild("stderr.txt"), ProgramTimeoutMs);
	ASSERT_TRUE(result.exited);
	EXPECT_EQ(result.status, 255);

	// The file name keeps the characters; the title and heading escape them.
	const std::string log = dir.readBytes("run/Hue&Duel's_log.html");
	EXPECT_NE(log.find("<title>Hue&amp;Duel&apos;s Log</title>\n"), std::string::npos) << log.substr(0, 200);
	EXPECT_NE(log.find("<h2>Hue&amp;Duel&apos;s Log</h2>\n"), std::string::npos);
}

TEST(StartupFailure, EngineFolderBesideTheProgramIsUsedFromAnotherWorkingDirectory)
{
	test::TempDir dir;
	const std::string program = CopyProgram(dir);
	std::filesystem::create_directories(dir.nativeChild("bin/engine"));
	dir.writeBytes("bin/engine/OrvexVersion", Version);
	std::filesystem::create_directories(dir.nativeChild("elsewhere"));

	// Start-up gets past the folder and version checks and writes the configuration beside the
	// program; the log goes there too.
	const std::string created = "<p class=\"info\">config が見つからなかったので、デフォルトの config を作成しました。</p>\n";
	test::RunProgram(program, dir.nativeChild("elsewhere"), dir.nativeChild("stderr.txt"), ProgramTimeoutMs, [&] {
		return Read(dir, "bin/HueDuel_log.html").find(created) != std::string::npos;
	});
	EXPECT_NE(Read(dir, "bin/HueDuel_log.html").find(created), std::string::npos);
	EXPECT_EQ(Read(dir, "bin/engine/config.ini"), test::ExpectedDefaultConfig);
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("elsewhere/engine")));
	EXPECT_FALSE(std::filesystem::exists(dir.nativeChild("elsewhere/HueDuel_log.html")));
}
