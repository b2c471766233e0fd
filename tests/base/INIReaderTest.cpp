// INIReader: dotted keys, typed reads, encodings and malformed files.
#include <gtest/gtest.h>
#include "base/LogEcho.hpp"
#include <vector>
#include <filesystem>
#include "base/TempDir.hpp"
#include "engine/base/INIReader.hpp"
#include "engine/platform/text/Unicode.hpp"

using namespace orx;
using orx::test::TempDir;

namespace
{
	// Writes INI files into a temporary directory, opens them through INIReader and checks what
	// each typed read returns. This text is the common input; Encode turns it into bytes so that
	// one set of expectations holds whatever the encoding on disk. The spacing around =, the mixed
	// letter case and the odd numbers are deliberate, since the lookups expect trimmed values and
	// particular parsing limits. Later tests cover files that fail to load, what such a failure
	// does to an already open reader and its copies, and the lines it logs.
	const std::u16string Sample =
		u"; comment\r\n"
		u"[Window]\r\n"
		u"iWidth = 800\r\n"
		u"iHeight=  12px\r\n"
		u"bFullscreen =  TRUE \r\n"
		u"bDisplaySplash = False\r\n"
		u"bYes = yes\r\n"
		u"sTitle = ウィンドウ\r\n"
		u"[D3D11]\r\n"
		u"eDriverType = WARP\r\n"
		u"iHex = 0x10\r\n"
		u"iWord = abc\r\n"
		u"iHuge = 99999999999\r\n"
		u"iNegative = -5\r\n"
		u"iEmpty =\r\n";

	// Gives UTF-8 and both UTF-16 forms a leading mark and the code page none, so the reader has
	// to tell that one by the mark's absence. A name other than the first three falls through to
	// big-endian UTF-16.
	std::string Encode(const std::u16string& text, const char* how)
	{
		const std::string h = how;
		if (h == "utf8")
		{
			return "\xEF\xBB\xBF" + platform::text::ToUTF8(text);
		}
		if (h == "codepage")
		{
			return platform::text::ToCodePage(text);
		}
		std::string out = h == "utf16le" ? "\xFF\xFE" : "\xFE\xFF";
		for (const char16_t c : text)
		{
			const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
			out.push_back(h == "utf16le" ? lo : hi);
			out.push_back(h == "utf16le" ? hi : lo);
		}
		return out;
	}
}

TEST(INIReader, TypedReadsByDottedKeys)
{
	TempDir dir;
	dir.writeBytes("config.ini", Encode(Sample, "utf8"));
	INIReader ini;
	ASSERT_TRUE(ini.open(dir / "config.ini"));
	EXPECT_TRUE(ini.isOpened());
	EXPECT_EQ(ini.path(), dir / "config.ini");

	struct Case { const char16_t* key; Optional<String> text; Optional<bool> flag; Optional<int32> number; };
	// Numbers are read from the leading digits: "12px" gives 12 and "0x10" stops at the x and
	// gives 0. "abc" has no digits and 99999999999 exceeds 2147483647, so both give none instead
	// of a clamped value. A flag is true or false in any letter case and nothing else, so "yes"
	// gives none. An empty value is present as an empty string, unlike a missing key, and a key
	// without its section is not found.
	const Case cases[] = {
		{ u"Window.iWidth", String(u"800"), none, 800 },
		{ u"Window.iHeight", String(u"12px"), none, 12 },
		{ u"Window.bFullscreen", String(u"TRUE"), true, none },
		{ u"Window.bDisplaySplash", String(u"False"), false, none },
		{ u"Window.bYes", String(u"yes"), none, none },
		{ u"Window.sTitle", String(u"ウィンドウ"), none, none },
		{ u"D3D11.eDriverType", String(u"WARP"), none, none },
		{ u"D3D11.iHex", String(u"0x10"), none, 0 },
		{ u"D3D11.iWord", String(u"abc"), none, none },
		{ u"D3D11.iHuge", String(u"99999999999"), none, none },
		{ u"D3D11.iNegative", String(u"-5"), none, -5 },
		{ u"D3D11.iEmpty", String(u""), none, none },
		{ u"Window.iMissing", none, none, none },
		{ u"Nowhere.iWidth", none, none, none },
		{ u"iWidth", none, none, none },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(platform::text::ToUTF8(c.key));
		EXPECT_EQ(ini.get(c.key), c.text);
		EXPECT_EQ(ini.getOpt<String>(c.key), c.text);
		EXPECT_EQ(ini.getOpt<bool>(c.key), c.flag);
		EXPECT_EQ(ini.getOpt<int32>(c.key), c.number);
	}
	EXPECT_EQ(ini.getOr<int32>(u"Window.iMissing", 640), 640);
	EXPECT_EQ(ini.getOr<int32>(u"Window.iWidth", 640), 800);
	// The fallback also covers a key that exists but does not parse: "yes" is not a flag, so the
	// given true comes back.
	EXPECT_TRUE(ini.getOr<bool>(u"Window.bYes", true));
	EXPECT_EQ(ini.getOr<String>(u"D3D11.eMissing", u"Hardware"), u"Hardware");
}

TEST(INIReader, EveryEncoding)
{
	for (const char* how : { "utf8", "codepage", "utf16le", "utf16be" })
	{
		SCOPED_TRACE(how);
		TempDir dir;
		dir.writeBytes("config.ini", Encode(Sample, how));
		INIReader ini(dir / "config.ini");
		ASSERT_TRUE(ini.isOpened());
		EXPECT_EQ(ini.get(u"Window.sTitle"), String(u"ウィンドウ"));
		EXPECT_EQ(ini.getOpt<int32>(u"Window.iWidth"), 800);
	}
}

TEST(INIReader, FilesThatDoNotLoad)
{
	struct Case { const char* name; bool write; std::string bytes; };
	const Case cases[] = {
		{ "missing file", false, "" },
		{ "unclosed section", true, "[Window\niWidth = 1\n" },
		{ "line without =", true, "[Window]\niWidth\n" },
		{ "duplicate key", true, "[Window]\na = 1\na = 2\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TempDir dir;
		if (c.write)
		{
			dir.writeBytes("bad.ini", c.bytes);
		}
		INIReader ini;
		EXPECT_FALSE(ini.open(dir / "bad.ini"));
		EXPECT_FALSE(ini.isOpened());
		// In the unclosed-section case iWidth = 1 follows the broken header, so this also shows
		// that nothing is salvaged from a failed load.
		EXPECT_FALSE(ini.get(u"Window.iWidth"));
	}
}

TEST(INIReader, ReopeningClearsTheOldTree)
{
	TempDir dir;
	dir.writeBytes("a.ini", "[A]\nx = 1\n");
	dir.writeBytes("bad.ini", "[B\n");
	INIReader ini(dir / "a.ini");
	// A copy shares the loaded tree with its source. The failed reopen of ini below therefore
	// closes copy too, and A.x is gone from both.
	INIReader copy = ini;
	EXPECT_EQ(copy.getOpt<int32>(u"A.x"), 1);
	EXPECT_FALSE(ini.open(dir / "bad.ini"));
	EXPECT_FALSE(copy.isOpened());
	EXPECT_FALSE(copy.get(u"A.x"));
}

TEST(INIReader, ALoadFailureNamesTheFullPathAndAMissingFileIsSilent)
{
	test::LogEcho log;
	ASSERT_TRUE(log.ready());
	// writeBytes creates files but no folders, so this has to come before sub/bad.ini is written.
	std::filesystem::create_directories(log.dir().nativeChild("sub"));
	log.dir().writeBytes("bad.ini", "[Window\n");
	log.dir().writeBytes("sub/bad.ini", "[Window]\niWidth\n");
	log.dir().writeBytes("good.ini", "[Window]\niWidth = 1\n");
	// Drops what the setup echoed, so the first case sees just its own lines.
	log.take();

	// Read after LogEcho has changed the working directory, because relative paths in the log are
	// completed from it.
	const std::u16string cwd = platform::text::FromUTF8(std::filesystem::current_path().string());
	struct Case
	{
		const char* name;
		const char16_t* path;
		bool opened;
		std::vector<std::u16string> lines;
	};
	const Case cases[] = {
		{ "relative path", u"bad.ini", false, { u"[fail]INIReader \"" + cwd + u"/bad.ini\" のロードに失敗しました。\n" } },
		{ "backslashes become slashes", u"sub\\bad.ini", false, { u"[fail]INIReader \"" + cwd + u"/sub/bad.ini\" のロードに失敗しました。\n" } },
		{ "missing file", u"missing.ini", false, {} },
		{ "loaded", u"good.ini", true, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		INIReader ini;
		EXPECT_EQ(ini.open(c.path), c.opened);
		// take also empties the record, which keeps one case's lines out of the next.
		EXPECT_EQ(log.take(), c.lines);
	}
}
