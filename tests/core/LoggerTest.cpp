// The HTML log: file name and head, paragraphs, escaping, the level filter, log-once ids,
// the footer, line-by-line flushing and writers on several threads.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "core/WorkingDir.hpp"
#include "engine/core/Logger.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/text/Unicode.hpp"

using namespace orx;

namespace
{
	// The program running these tests is test_core, so the log is test_core_log.html.
	constexpr char LogName[] = "test_core_log.html";
	// The UTF-8 byte order mark, which stands before the doctype.
	constexpr char Bom[] = "\xEF\xBB\xBF";

	std::vector<std::u16string> g_echoes;

	// Takes no lock of its own, so the test with several threads depends on the logger passing on
	// one echo at a time.
	void RecordEcho(const std::u16string& text)
	{
		g_echoes.push_back(text);
	}

	// Runs each test in an empty working directory with the debugger echo recorded.
	class LoggerTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(m_dir.entered());
			g_echoes.clear();
			platform::debug::SetDebugOutputRecorder(&RecordEcho);
		}

		// The loggers are locals of the test bodies and already gone here, so their last echoes
		// were still recorded.
		void TearDown() override
		{
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		// Makes a logger without the engine registry and hands it to the caller. Opening starts
		// the file afresh, and the footer is written when the logger is destroyed, so a test that
		// looks at the footer must let go of the logger first.
		std::unique_ptr<IOrvexLogger> openLogger()
		{
			std::unique_ptr<IOrvexLogger> logger(createComponent<IOrvexLogger>());
			logger->open();
			return logger;
		}

		std::string contents() const { return m_dir.dir().readBytes(LogName); }

		// The file between the head and the footer.
		std::string body() const
		{
			const std::string all = contents();
			const std::string headEnd = " Log</h2>\n";
			const size_t begin = all.find(headEnd);
			if (begin == std::string::npos)
			{
				return {};
			}
			const size_t from = begin + headEnd.size();
			const size_t footer = all.find("\n<br>\n<p class=\"credit0\">", from);
			// An open log has no footer yet, and then the rest of the file is taken. The footer's
			// leading line feed is left out, so the body ends with the last message's own.
			return all.substr(from, footer == std::string::npos ? std::string::npos : footer - from);
		}

		test::WorkingDir m_dir;
	};
}

TEST_F(LoggerTest, TheCreditsNameWhatTheProgramLinksAndLoadsAndNothingElse)
{
	// Opening and destroying at once gives a file with just the head and the footer.
	openLogger().reset();
	const std::string all = contents();
	std::vector<std::string> credited;
	const std::string open = "<p class=\"credit0\">";
	for (size_t at = all.find(open); at != std::string::npos; at = all.find(open, at + 1))
	{
		const size_t begin = at + open.size();
		credited.push_back(all.substr(begin, all.find("</p>", begin) - begin));
	}

	// Beside what it links: the engine itself, the MP3 decoder and the Kinect runtime's driver
	// loaded at run time, the General MIDI bank FluidSynth plays, the INI parser compiled in, and
	// the compression under libpng.
	std::set<std::string> expected{ "Orvex Engine", "libmpg123", "libfreenect", "TimGM6mb soundfont", "Boost", "zlib" };
	// Library names are matched by how they begin, so version suffixes do not matter, and several
	// libraries may share one credit. The dot in "libz." keeps out longer names such as libzstd.
	const struct { const char* library; const char* credit; } links[] = {
		{ "libSDL2", "SDL" }, { "libepoxy", "libepoxy" }, { "libfreetype", "FreeType" }, { "libfontconfig", "fontconfig" },
		{ "libgtk-3", "GTK" }, { "libgdk-3", "GTK" }, { "libglib", "GLib" }, { "libgobject", "GLib" }, { "libgio", "GLib" },
		{ "libpango", "Pango" }, { "libgdk_pixbuf", "GDK-PixBuf" }, { "libX11", "libX11" }, { "libpng", "libpng" },
		{ "libz.", "zlib" },
		{ "libturbojpeg", "libjpeg-turbo" }, { "libopenjp2", "OpenJPEG" }, { "libwebp", "libwebp" }, { "libtiff", "libtiff" },
		{ "libgif", "giflib" }, { "libavformat", "FFmpeg" }, { "libavcodec", "FFmpeg" }, { "libswresample", "FFmpeg" },
		{ "libavutil", "FFmpeg" }, { "libogg", "libogg" }, { "libvorbis", "libvorbis" }, { "libfluidsynth", "FluidSynth" },
		{ "libcurl", "libcurl" }, { "libopencv_", "OpenCV" },
	};
	// The C and C++ runtimes, and the sanitizers' in a sanitized build.
	const char* runtime[] = { "libstdc++.", "libm.", "libgcc_s.", "libc.", "ld-linux", "libasan.", "libubsan." };
	// The dynamic section names only the libraries the program links directly. What those pull in,
	// or what is loaded at run time, has to be in the hand-written set above. The quotes allow
	// spaces in the path.
	FILE* pipe = ::popen(("readelf -d '" + std::string(ORVEX_HUEDUEL) + "'").c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::vector<std::string> needed;
	char line[512];
	while (std::fgets(line, sizeof(line), pipe))
	{
		const std::string text = line;
		const size_t begin = text.find("Shared library: [");
		if (text.find("(NEEDED)") != std::string::npos && begin != std::string::npos)
		{
			// 17 is the length of "Shared library: [", so this is where the name starts; it runs
			// up to the closing bracket.
			const size_t from = begin + 17;
			needed.push_back(text.substr(from, text.find(']', from) - from));
		}
	}
	ASSERT_EQ(::pclose(pipe), 0);
	// If the listing could not be parsed, the list would be short or empty and the loop below
	// would pass without checking anything.
	ASSERT_GT(needed.size(), 10u);
	for (const std::string& library : needed)
	{
		if (std::any_of(std::begin(runtime), std::end(runtime), [&](const char* r) { return library.starts_with(r); }))
		{
			continue;
		}
		const auto link = std::find_if(std::begin(links), std::end(links), [&](const auto& l) { return library.starts_with(l.library); });
		if (link == std::end(links))
		{
			// Not fatal, so one run reports every library that lacks a credit.
			ADD_FAILURE() << "no credit for " << library;
			continue;
		}
		expected.insert(link->credit);
	}
	for (const std::string& name : expected)
	{
		// Exactly one, so a credit that is missing fails as well as one given twice. The space
		// after the name stops "SDL" from matching a longer name such as "SDL2".
		EXPECT_EQ(std::count_if(credited.begin(), credited.end(), [&](const std::string& c) { return c.starts_with(name + " "); }), 1)
			<< name;
	}
	// The opposite direction: a credit that nothing in the set accounts for fails too.
	for (const std::string& credit : credited)
	{
		EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const std::string& name) { return credit.starts_with(name + " "); }))
			<< credit << " is neither linked nor loaded";
	}
}

TEST_F(LoggerTest, FileIsNamedAfterTheProgramWithHeadAndFooter)
{
	{
		// The inner block destroys the logger, which writes the footer before the file is read.
		auto logger = openLogger();
		logger->write(u"ready", 5);
	}
	const std::string all = contents();
	const std::string head = std::string(Bom) +
		"<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\" />\n<title>test_core Log</title>\n<style>\nbody {\n";
	ASSERT_EQ(all.substr(0, head.size()), head);
	EXPECT_NE(all.find("</style>\n</head>\n<body>\n<h2>test_core Log</h2>\n<p class=\"info\">ready</p>\n"), std::string::npos);

	// The rules come in a fixed order, one per line, each opened by a tab.
	size_t at = 0;
	for (const char* selector : { "\nh2\t", "\np\t", "\np.error\t", "\np.fail\t", "\np.warning\t", "\np.script\t", "\np.app\t",
		"\np.info\t", "\np.debug\t", "\np.advice\t", "\np.resource\t", "\np.credit0\t", "\np.credit1\t" })
	{
		SCOPED_TRACE(selector);
		const size_t next = all.find(selector, at);
		ASSERT_NE(next, std::string::npos);
		// The next search starts behind this match, and that is what makes the loop check the
		// order and not just the presence.
		at = next + 1;
	}

	// The footer follows the last message and ends the file without a line feed.
	EXPECT_NE(all.find("<p class=\"info\">ready</p>\n\n<br>\n<p class=\"credit0\">"), std::string::npos);
	for (const char* library : { "libpng", "zlib", "libjpeg-turbo", "OpenJPEG", "libwebp", "libmpg123", "libogg", "libvorbis", "OpenCV" })
	{
		EXPECT_NE(all.find(std::string("<p class=\"credit0\">") + library), std::string::npos) << library;
	}
	const std::string tail = "<br>\n</body>\n</html>";
	// Guards the subtraction below, which would wrap for a file shorter than the tail.
	ASSERT_GE(all.size(), tail.size());
	EXPECT_EQ(all.substr(all.size() - tail.size()), tail);
}

TEST_F(LoggerTest, ParagraphIsEscapedAndEchoIsNot)
{
	auto logger = openLogger();
	logger->write(u"a < b & 'c'", 5);
	logger->write(u"\"x\" > y", 2);
	// A line feed inside a message is kept as it is, both in the paragraph and in the echo.
	logger->write(u"two\nlines", 0);
	EXPECT_EQ(body(),
		"<p class=\"info\">a &lt; b &amp; &apos;c&apos;</p>\n"
		"<p class=\"warning\">&quot;x&quot; &gt; y</p>\n"
		"<p class=\"error\">two\nlines</p>\n");
	const std::vector<std::u16string> expected = { u"[info]a < b & 'c'\n", u"[warning]\"x\" > y\n", u"[error]two\nlines\n" };
	EXPECT_EQ(g_echoes, expected);
}

TEST_F(LoggerTest, JapaneseTextIsWrittenAsUTF8)
{
	auto logger = openLogger();
	logger->write(u"エンジンを初期化します。", 5);
	// The bytes are spelled out, so the check does not rest on how the compiler encodes this
	// source.
	EXPECT_EQ(body(), "<p class=\"info\">\xE3\x82\xA8\xE3\x83\xB3\xE3\x82\xB8\xE3\x83\xB3\xE3\x82\x92\xE5\x88\x9D\xE6\x9C\x9F\xE5\x8C\x96\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82</p>\n");
}

TEST_F(LoggerTest, OutputLevelFilter)
{
	struct Case
	{
		const char* name;
		int32 outputLevel;
		const char* kept;	// one character per level 0..6
	};
	// Levels 0 to 3 pass at every setting, 4 and 5 need output level 1 or 2, and 6 needs 2. The
	// settings 7 and -1 behave like 0.
	const Case cases[] = {
		{ "default", 1, "yyyyyyn" },
		{ "everything", 2, "yyyyyyy" },
		{ "errors to scripts", 0, "yyyynnn" },
		{ "seven acts as zero", 7, "yyyynnn" },
		{ "negative acts as zero", -1, "yyyynnn" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		g_echoes.clear();
		std::string expected;
		{
			auto logger = openLogger();
			// Level 1 is left unset, so the first case shows what a fresh logger does.
			if (c.outputLevel != 1)
			{
				logger->setOutputLevel(c.outputLevel);
			}
			const char* names[] = { "error", "fail", "warning", "script", "app", "info", "debug" };
			for (int32 level = 0; level < 7; ++level)
			{
				logger->write(u"m" + String(1, static_cast<char16_t>(u'0' + level)), level);
				if (c.kept[level] == 'y')
				{
					expected += std::string("<p class=\"") + names[level] + "\">m" + std::to_string(level) + "</p>\n";
				}
			}
			EXPECT_EQ(body(), expected);
		}
		// The echo goes through the same filter as the file, so both hold the same number of
		// messages.
		EXPECT_EQ(g_echoes.size(), static_cast<size_t>(std::count(c.kept, c.kept + 7, 'y')));
	}
}

TEST_F(LoggerTest, LevelsOutsideTheTableTakeTheNearestName)
{
	auto logger = openLogger();
	logger->write(u"low", -3);
	// The extreme values would show a level used as an index, or used in arithmetic, before it is
	// clamped.
	logger->write(u"lowest", INT_MIN);
	logger->write(u"high", 99);	// debug: dropped at the default output level
	logger->setOutputLevel(2);
	logger->write(u"higher", 7);
	logger->write(u"highest", INT_MAX);
	EXPECT_EQ(body(),
		"<p class=\"error\">low</p>\n"
		"<p class=\"error\">lowest</p>\n"
		"<p class=\"debug\">higher</p>\n"
		"<p class=\"debug\">highest</p>\n");
}

TEST_F(LoggerTest, LogOnceIdsAreSharedAndOnlyUsedWhenWritten)
{
	auto logger = openLogger();
	// The id alone decides: once a line is written under id 0, later calls with it are dropped
	// whatever their text or level.
	logger->writeOnce(5, u"first", 0);
	logger->writeOnce(5, u"other text, same id", 0);
	logger->writeOnce(1, u"first", 0);
	logger->writeOnce(6, u"dropped debug", 3);	// filtered: the id stays free
	// Id 3 is still free, because the debug line above was filtered out; this call uses it up.
	logger->writeOnce(2, u"id three", 3);
	logger->writeOnce(2, u"id three again", 3);
	// Negative ids work like any other and do not mean "no id".
	logger->writeOnce(0, u"negative id", -8);
	logger->writeOnce(0, u"negative id again", -8);
	logger->write(u"plain lines repeat", 5);
	logger->write(u"plain lines repeat", 5);
	EXPECT_EQ(body(),
		"<p class=\"info\">first</p>\n"
		"<p class=\"warning\">id three</p>\n"
		"<p class=\"error\">negative id</p>\n"
		"<p class=\"info\">plain lines repeat</p>\n"
		"<p class=\"info\">plain lines repeat</p>\n");
	EXPECT_EQ(g_echoes.size(), 5u);
}

TEST_F(LoggerTest, RawLinesAreVerbatimAndUnfiltered)
{
	auto logger = openLogger();
	// The strictest setting, which would drop info and debug lines, yet the raw lines still come
	// through.
	logger->setOutputLevel(0);
	logger->writeRaw(u"<hr width=\"76%\">");
	logger->write(u"kept", 0);
	logger->writeRaw(u"a & b");
	EXPECT_EQ(body(), "<hr width=\"76%\">\n<p class=\"error\">kept</p>\na & b\n");
	// Only "kept" is echoed; raw lines go to the file alone.
	EXPECT_EQ(g_echoes.size(), 1u);
}

TEST_F(LoggerTest, NothingBeforeOpenIsKept)
{
	// Made directly because openLogger would open it, and these writes must come first.
	std::unique_ptr<IOrvexLogger> logger(createComponent<IOrvexLogger>());
	logger->write(u"too early", 0);
	logger->writeOnce(0, u"too early once", 4);
	logger->writeRaw(u"<hr>");
	EXPECT_TRUE(g_echoes.empty());
	logger->open();
	// The early call with id 4 was dropped without using up the id, so this one is written.
	logger->writeOnce(0, u"id four", 4);
	EXPECT_EQ(body(), "<p class=\"error\">id four</p>\n");
}

TEST_F(LoggerTest, EachLineIsInTheFileAsSoonAsItIsWritten)
{
	auto logger = openLogger();
	logger->write(u"one", 5);
	// Read while the logger is still open, so the line cannot be waiting in a buffer. A program
	// that dies later still leaves its messages behind.
	EXPECT_EQ(body(), "<p class=\"info\">one</p>\n");
	logger->write(u"two", 1);
	EXPECT_EQ(body(), "<p class=\"info\">one</p>\n<p class=\"fail\">two</p>\n");
}

TEST_F(LoggerTest, LinesOfSeveralThreadsStayWhole)
{
	constexpr int Threads = 8;
	constexpr int Lines = 400;
	{
		auto logger = openLogger();
		std::vector<std::thread> threads;
		for (int t = 0; t < Threads; ++t)
		{
			// The thread number is captured by value because the loop goes on changing it. The
			// logger is captured by reference, which holds because the threads are joined before
			// the block ends.
			threads.emplace_back([&logger, t] {
				const String tag = platform::text::FromUTF8("t" + std::to_string(t) + " ");
				for (int i = 0; i < Lines; ++i)
				{
					// Characters to escape and a long tail make it likely that a line cut short or
					// mixed with another would show.
					logger->write(tag + platform::text::FromUTF8(std::to_string(i) + " <&> " + std::string(40, 'x')), 5);
					// All threads compete for the same ten ids, so whichever comes first writes
					// the line.
					logger->writeOnce(5, u"once from " + tag, 1000 + (i % 10));
				}
			});
		}
		for (std::thread& thread : threads)
		{
			thread.join();
		}
	}

	const std::string lines = body();
	// The line number expected next from each thread.
	std::vector<int> next(Threads, 0);
	int onceLines = 0;
	size_t at = 0;
	while (at < lines.size())
	{
		const size_t end = lines.find('\n', at);
		ASSERT_NE(end, std::string::npos);
		const std::string line = lines.substr(at, end - at);
		at = end + 1;
		// Searching backwards from position 0 can match only there, so this tests how the line
		// begins. These lines have no number and must be sorted out before the scan.
		if (line.rfind("<p class=\"info\">once from t", 0) == 0)
		{
			++onceLines;
			continue;
		}
		int t = -1;
		int i = -1;
		char tail[64] = {};
		// All three values are read only if the text between them matches too. The tail is 40
		// letters and "</p>", 44 characters, which fits the buffer.
		ASSERT_EQ(std::sscanf(line.c_str(), "<p class=\"info\">t%d %d &lt;&amp;&gt; %63s", &t, &i, tail), 3) << line;
		// Fatal, because t is used as an index next.
		ASSERT_TRUE(t >= 0 && t < Threads) << line;
		EXPECT_EQ(i, next[t]) << line;	// each thread's lines in its own order
		next[t] = i + 1;
		EXPECT_EQ(std::string(tail), std::string(40, 'x') + "</p>") << line;
	}
	for (int t = 0; t < Threads; ++t)
	{
		// The numbers were checked to run without gaps from 0, so ending at 400 means no line was
		// lost.
		EXPECT_EQ(next[t], Lines) << "thread " << t;
	}
	EXPECT_EQ(onceLines, 10);	// ids 1000..1009, once each over all threads
	// 8 * 400 + 10 = 3210 echoes.
	EXPECT_EQ(g_echoes.size(), static_cast<size_t>(Threads * Lines + 10));
}

TEST_F(LoggerTest, AFileThatCannotBeMadeStillEchoes)
{
	// A directory under the log's name keeps the file from being made.
	std::filesystem::create_directories(m_dir.dir().nativeChild(LogName));
	{
		auto logger = openLogger();
		logger->write(u"kept for the debugger", 2);
		logger->writeOnce(2, u"once", 7);
		// Ids are used up by the echo alone, so the second call stays silent without a file.
		logger->writeOnce(2, u"once again", 7);
	}
	const std::vector<std::u16string> expected = { u"[warning]kept for the debugger\n", u"[warning]once\n" };
	EXPECT_EQ(g_echoes, expected);
	EXPECT_TRUE(std::filesystem::is_directory(m_dir.dir().nativeChild(LogName)));
}

TEST(EscapeHTML, EveryReservedCharacter)
{
	// The last case shows that an existing entity is escaped again, so text must go through this
	// just once. The ampersands it adds itself are left alone: a quote gives "&quot;", not
	// "&amp;quot;".
	const std::pair<String, String> cases[] = {
		{ u"", u"" },
		{ u"plain テキスト", u"plain テキスト" },
		{ u"&", u"&amp;" },
		{ u"\"'<>", u"&quot;&apos;&lt;&gt;" },
		{ u"&amp;", u"&amp;amp;" },
	};
	for (const auto& [text, escaped] : cases)
	{
		EXPECT_EQ(detail::EscapeHTML(text), escaped);
	}
}
