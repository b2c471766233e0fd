// TextReader and TextWriter: four encodings, marks, CR LF, Append mode and shared handles.
#include <filesystem>
#include <vector>
#include <gtest/gtest.h>
#include "base/LogEcho.hpp"
#include <functional>
#include "base/TempDir.hpp"
#include "engine/base/TextReader.hpp"
#include "engine/base/TextWriter.hpp"
#include "engine/platform/text/Unicode.hpp"

using namespace orx;
using orx::test::TempDir;

namespace
{
	// Compares exact bytes on disk with the text read from them or written to them. LE and BE
	// build the UTF-16 bytes by hand, without a mark, so expectations do not depend on the code
	// being tested and each case adds the mark it needs. Reader tests write bytes first and then
	// drain a reader; writer tests close the writer before looking at the file, because buffered
	// text might not be there yet. Copies of a reader or writer share one open file, and the last
	// test checks which lines an open leaves in the log.
	std::string LE(const std::u16string& s)
	{
		std::string out;
		for (const char16_t c : s)
		{
			out.push_back(static_cast<char>(c & 0xFF));
			out.push_back(static_cast<char>(c >> 8));
		}
		return out;
	}

	std::string BE(const std::u16string& s)
	{
		std::string out;
		for (const char16_t c : s)
		{
			out.push_back(static_cast<char>(c >> 8));
			out.push_back(static_cast<char>(c & 0xFF));
		}
		return out;
	}

	// Reads until readLine reports the end. Text after the last break counts as a line even when
	// empty, so n breaks give n + 1 lines.
	std::vector<String> ReadLines(TextReader& reader)
	{
		std::vector<String> lines;
		String line;
		while (reader.readLine(line))
		{
			lines.push_back(line);
		}
		return lines;
	}

	const std::string Utf8Mark = "\xEF\xBB\xBF";
}

TEST(TextReader, EncodingsMarksAndLineEnds)
{
	const std::string cp932 = platform::text::ToCodePage(u"日本\r\nx");
	struct Case
	{
		const char* name;
		std::string bytes;
		Optional<TextEncoding> declared;
		TextEncoding used;
		std::vector<String> lines;
	};
	// Without a declared encoding the mark decides, and no mark means the code page, reported as
	// Unknown. A declared encoding wins over the mark: the big-endian mark is skipped but the text
	// is still read as little-endian. A lone CR survives in UTF-8 and is dropped in UTF-16, and
	// half a UTF-16 unit at the end is ignored. The literal "a\xFF" is split before "b" because a
	// hex escape would take the b as another digit.
	const Case cases[] = {
		{ "utf8 mark, detected", Utf8Mark + "a\xC3\xA9\r\nb\n", none, TextEncoding::UTF8, { u"aé", u"b", u"" } },
		{ "utf8 no mark, declared", "a\xC3\xA9\r\nb", TextEncoding::UTF8, TextEncoding::UTF8, { u"aé", u"b" } },
		{ "utf8 mark, declared", Utf8Mark + "x", TextEncoding::UTF8, TextEncoding::UTF8, { u"x" } },
		{ "utf8 lone CR stays", "a\rb\n", TextEncoding::UTF8, TextEncoding::UTF8, { u"a\rb", u"" } },
		{ "utf8 astral character", "\xF0\x9F\x98\x80", TextEncoding::UTF8, TextEncoding::UTF8, { u"\U0001F600" } },
		{ "utf8 malformed byte", "a\xFF" "b", TextEncoding::UTF8, TextEncoding::UTF8, { u"a\uFFFDb" } },
		{ "code page, detected", cp932, none, TextEncoding::Unknown, { u"日本", u"x" } },
		{ "utf16le mark", "\xFF\xFE" + LE(u"a\r\nb"), none, TextEncoding::UTF16LE, { u"a", u"b" } },
		{ "utf16le no mark, declared", LE(u"\u3042\r\nb\r\n"), TextEncoding::UTF16LE, TextEncoding::UTF16LE, { u"\u3042", u"b", u"" } },
		{ "utf16be mark", "\xFE\xFF" + BE(u"a\r\nb"), none, TextEncoding::UTF16BE, { u"a", u"b" } },
		{ "utf16be no mark, declared", BE(u"\u3042\nb"), TextEncoding::UTF16BE, TextEncoding::UTF16BE, { u"\u3042", u"b" } },
		{ "utf16le declared, BE mark skipped", "\xFE\xFF" + LE(u"ab"), TextEncoding::UTF16LE, TextEncoding::UTF16LE, { u"ab" } },
		{ "utf16 lone CR dropped", LE(u"a\rb"), TextEncoding::UTF16LE, TextEncoding::UTF16LE, { u"ab" } },
		{ "utf16 odd last byte", LE(u"ab") + "c", TextEncoding::UTF16LE, TextEncoding::UTF16LE, { u"ab" } },
		{ "empty file gives one empty line", "", none, TextEncoding::Unknown, { u"" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TempDir dir;
		dir.writeBytes("t.txt", c.bytes);
		TextReader reader(dir / "t.txt", c.declared);
		ASSERT_TRUE(reader.isOpened());
		EXPECT_EQ(reader.encoding(), c.used);
		EXPECT_EQ(ReadLines(reader), c.lines);
		String line = u"untouched";
		// The end holds for both ways of reading, however often they are called.
		EXPECT_FALSE(reader.readLine(line));
		EXPECT_FALSE(reader.readChar());
	}
}

TEST(TextReader, MarkReadAsCodePageIsNotDropped)
{
	TempDir dir;
	dir.writeBytes("t.txt", Utf8Mark + "a");
	// Passing Unknown is not the same as passing nothing: it declares the code page and turns
	// detection off, so the mark bytes are decoded as ordinary text ahead of the a.
	TextReader reader(dir / "t.txt", TextEncoding::Unknown);
	String line;
	ASSERT_TRUE(reader.readLine(line));
	ASSERT_GE(line.size(), 2u);
	EXPECT_NE(line.front(), u'\uFEFF');
	EXPECT_EQ(line.back(), u'a');
}

TEST(TextReader, ReadCharGivesLineBreaksAsStored)
{
	struct Case { const char* name; std::string bytes; TextEncoding encoding; std::u16string units; };
	// readChar hands out UTF-16 units untouched, so the CR that readLine would drop is still
	// there. In the other two encodings CR LF has already become a single LF.
	const Case cases[] = {
		{ "utf16le keeps CR", "\xFF\xFE" + LE(u"a\r\nb"), TextEncoding::UTF16LE, u"a\r\nb" },
		{ "utf8 text mode", "a\r\nb", TextEncoding::UTF8, u"a\nb" },
		{ "code page text mode", "a\r\nb", TextEncoding::Unknown, u"a\nb" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TempDir dir;
		dir.writeBytes("t.txt", c.bytes);
		TextReader reader(dir / "t.txt", c.encoding);
		std::u16string units;
		while (const Optional<char16_t> unit = reader.readChar())
		{
			units.push_back(*unit);
		}
		EXPECT_EQ(units, c.units);
		String line;
		// Both calls advance the same position, so nothing is left for readLine once the units
		// have run out.
		EXPECT_FALSE(reader.readLine(line));
	}
}

TEST(TextReader, CharactersAcrossChunkBoundaries)
{
	// Lines long enough that multibyte characters and CR LF pairs fall on every buffer boundary.
	const String line = u"é漢\U0001F600abc";
	// The code page gets its own line because it cannot hold the emoji of the other one.
	const String cpLine = u"日本語x";
	struct Case { const char* name; std::string unit; TextEncoding encoding; String expected; };
	const Case cases[] = {
		{ "utf8", platform::text::ToUTF8(line) + "\r\n", TextEncoding::UTF8, line },
		{ "code page", platform::text::ToCodePage(cpLine) + "\r\n", TextEncoding::Unknown, cpLine },
		{ "utf16be", BE(line + u"\r\n"), TextEncoding::UTF16BE, line },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TempDir dir;
		std::string bytes;
		// The UTF-8 unit is 2 + 3 + 4 + 3 + 2 = 14 bytes, so the file has 30011 * 14 = 420154
		// bytes. As 14 does not divide a power of two, a buffer of such a size cuts successive
		// units at different places.
		const int count = 30011;
		for (int i = 0; i < count; ++i)
		{
			bytes += c.unit;
		}
		dir.writeBytes("t.txt", bytes);
		TextReader reader(dir / "t.txt", c.encoding);
		const std::vector<String> lines = ReadLines(reader);
		ASSERT_EQ(lines.size(), static_cast<size_t>(count + 1));
		for (int i = 0; i < count; ++i)
		{
			// ASSERT stops at the first wrong line; one lost byte could otherwise report
			// thousands.
			ASSERT_EQ(lines[i], c.expected) << "line " << i;
		}
		EXPECT_EQ(lines.back(), u"");
	}
}

TEST(TextReader, MissingFileStaysClosed)
{
	TempDir dir;
	TextReader reader(dir / "missing.txt");
	EXPECT_FALSE(reader.isOpened());
	String line;
	EXPECT_FALSE(reader.readLine(line));
	EXPECT_FALSE(reader.readChar());
	// The path is kept only for a file that opened.
	EXPECT_TRUE(reader.path().empty());
}

TEST(TextReader, CopiesShareOnePosition)
{
	TempDir dir;
	dir.writeBytes("t.txt", "one\ntwo\nthree");
	TextReader a(dir / "t.txt");
	String line;
	ASSERT_TRUE(a.readLine(line));
	{
		// b reads on from where a stopped, and its destruction at the end of the block must not
		// close the file that a still uses.
		TextReader b = a;
		ASSERT_TRUE(b.readLine(line));
		EXPECT_EQ(line, u"two");
	}
	ASSERT_TRUE(a.readLine(line));
	EXPECT_EQ(line, u"three");
	EXPECT_EQ(a.path(), dir / "t.txt");
	a.close();
	EXPECT_FALSE(a.isOpened());
	EXPECT_FALSE(a.readLine(line));
}

TEST(TextWriter, BytesOnDiskPerEncoding)
{
	struct Case { const char* name; TextEncoding encoding; std::string bytes; };
	// LF is stored as it is in UTF-8 and UTF-16, while the code page turns it into CR LF and gets
	// no mark.
	const Case cases[] = {
		{ "utf8 gets a mark", TextEncoding::UTF8, Utf8Mark + "a\xE3\x81\x82\nb\n" },
		{ "code page in text mode", TextEncoding::Unknown, "a" + platform::text::ToCodePage(u"あ") + "\r\nb\r\n" },
		{ "utf16le", TextEncoding::UTF16LE, "\xFF\xFE" + LE(u"aあ\nb\n") },
		{ "utf16be", TextEncoding::UTF16BE, "\xFE\xFF" + BE(u"aあ\nb\n") },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TempDir dir;
		dir.writeBytes("t.txt", "old content that must go");
		TextWriter writer(dir / "t.txt", c.encoding);
		ASSERT_TRUE(writer.isOpened());
		writer.write(u"aあ\n");
		writer.writeln(u"b");
		writer.close();
		EXPECT_EQ(dir.readBytes("t.txt"), c.bytes);
	}
}

TEST(TextWriter, AppendTakesTheEncodingOfTheFile)
{
	struct Case { const char* name; bool exists; std::string before; TextEncoding given; TextEncoding used; std::string after; };
	// The given encoding differs from the used one in every row, so a writer that obeyed the
	// argument would fail each time. A missing or empty file becomes UTF-8 with a mark. A file
	// with content keeps its encoding and gets no second mark, and one without a mark continues as
	// code page, with CR LF.
	const Case cases[] = {
		{ "missing file", false, "", TextEncoding::UTF16BE, TextEncoding::UTF8, Utf8Mark + "x\n" },
		{ "empty file", true, "", TextEncoding::Unknown, TextEncoding::UTF8, Utf8Mark + "x\n" },
		{ "utf16le with mark", true, "\xFF\xFE" + LE(u"a"), TextEncoding::UTF8, TextEncoding::UTF16LE, "\xFF\xFE" + LE(u"ax\n") },
		{ "utf16be with mark", true, "\xFE\xFF" + BE(u"a"), TextEncoding::UTF8, TextEncoding::UTF16BE, "\xFE\xFF" + BE(u"ax\n") },
		{ "utf8 with mark", true, Utf8Mark + "a", TextEncoding::UTF16LE, TextEncoding::UTF8, Utf8Mark + "ax\n" },
		{ "no mark", true, "a\r\n", TextEncoding::UTF8, TextEncoding::Unknown, "a\r\nx\r\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TempDir dir;
		if (c.exists)
		{
			dir.writeBytes("t.txt", c.before);
		}
		TextWriter writer(dir / "t.txt", OpenMode::Append, c.given);
		ASSERT_TRUE(writer.isOpened());
		EXPECT_EQ(writer.encoding(), c.used);
		writer.writeln(u"x");
		writer.close();
		EXPECT_EQ(dir.readBytes("t.txt"), c.after);
	}
}

TEST(TextWriter, RoundTripThroughTheReader)
{
	const String text = u"設定\tvalue 😀";
	// The code page is left out because the emoji would come back as a question mark.
	for (const TextEncoding encoding : { TextEncoding::UTF8, TextEncoding::UTF16LE, TextEncoding::UTF16BE })
	{
		SCOPED_TRACE(static_cast<int>(encoding));
		TempDir dir;
		// The temporary writer is destroyed at the end of this statement, which finishes the file
		// before the reader opens it.
		TextWriter(dir / "t.txt", encoding).writeln(text);
		TextReader reader(dir / "t.txt");
		EXPECT_EQ(reader.encoding(), encoding);
		EXPECT_EQ(ReadLines(reader), (std::vector<String>{ text, u"" }));
	}
}

TEST(TextWriter, CodePageWritesWhatItCannotHoldAsQuestionMarks)
{
	TempDir dir;
	TextWriter(dir / "t.txt", TextEncoding::Unknown).write(u"日\U0001F600本");
	// The emoji takes two UTF-16 units but gives one question mark, so replacement goes by
	// character and not by unit.
	EXPECT_EQ(dir.readBytes("t.txt"), platform::text::ToCodePage(u"日") + "?" + platform::text::ToCodePage(u"本"));
}

TEST(TextWriter, CreatesParentsAndFailsWhereItCannot)
{
	TempDir dir;
	{
		// Neither a nor a/b exists yet; opening the writer creates them.
		TextWriter writer(dir / "a/b/t.txt");
		EXPECT_TRUE(writer.isOpened());
		EXPECT_EQ(writer.path(), dir / "a/b/t.txt");
	}
	EXPECT_TRUE(std::filesystem::exists(dir.nativeChild("a/b/t.txt")));

	dir.writeBytes("file", "x");
	// A regular file cannot serve as a parent folder, so this open fails. Writing to the closed
	// writer then does nothing, and the file keeps its x.
	TextWriter writer(dir / "file/t.txt");
	EXPECT_FALSE(writer.isOpened());
	writer.writeln(u"nothing");
	EXPECT_EQ(dir.readBytes("file"), "x");
}

TEST(TextWriter, CopiesShareOneFileUntilTheLastGoes)
{
	TempDir dir;
	TextWriter a(dir / "t.txt", TextEncoding::UTF16LE);
	{
		TextWriter b = a;
		b.write(u"x");
	}
	a.write(u"y");
	TextWriter c = a;
	// Gives up a's share only. c still holds the file, so z lands after x and y, behind the single
	// mark written at the start.
	a = TextWriter();
	c.write(u"z");
	c.close();
	EXPECT_EQ(dir.readBytes("t.txt"), "\xFF\xFE" + LE(u"xyz"));
}

TEST(TextReaderAndWriter, OpenLogLines)
{
	test::LogEcho log;
	ASSERT_TRUE(log.ready());
	std::filesystem::create_directories(log.dir().nativeChild("adir"));
	log.dir().writeBytes("present.txt", "x\n");
	log.take();

	// Paths are named as given. The writer also logs whether a UTF-8 or code-page file opened,
	// at the debug level; a UTF-16 one does not.
	const std::u16string writerFailed = u"[fail]TextWriter \"adir\" のオープンに失敗しました。\n";
	struct Case
	{
		const char* name;
		// Kept as a function so that the open happens inside the loop. Opening while the table is
		// built would echo all the lines before the first case took any.
		std::function<bool()> open;
		bool opened;
		std::vector<std::u16string> lines;
	};
	// On failure the debug line comes before the fail line. The appending writer is given UTF-16
	// and still logs the debug line, since the argument does not decide the encoding in that mode.
	// Unlike INIReader, the reader leaves the backslash and the relative path alone.
	const Case cases[] = {
		{ "reader on a missing file", [] { return TextReader(u"missing.txt").isOpened(); }, false,
			{ u"[fail]TextReader \"missing.txt\" のオープンに失敗しました。\n" } },
		{ "reader keeps the path as given", [] { return TextReader(u"sub\\missing.txt", TextEncoding::UTF16LE).isOpened(); }, false,
			{ u"[fail]TextReader \"sub\\missing.txt\" のオープンに失敗しました。\n" } },
		{ "reader opened", [] { return TextReader(u"present.txt").isOpened(); }, true, {} },
		{ "utf-8 writer opened", [] { return TextWriter().open(u"a8.txt", TextEncoding::UTF8); }, true, { u"[debug]true\n" } },
		{ "code-page writer opened", [] { return TextWriter().open(u"acp.txt", TextEncoding::Unknown); }, true, { u"[debug]true\n" } },
		{ "utf-16 writer opened", [] { return TextWriter().open(u"a16.txt", TextEncoding::UTF16LE); }, true, {} },
		{ "utf-8 writer on a folder", [] { return TextWriter().open(u"adir", TextEncoding::UTF8); }, false,
			{ u"[debug]false\n", writerFailed } },
		{ "code-page writer on a folder", [] { return TextWriter().open(u"adir", TextEncoding::Unknown); }, false,
			{ u"[debug]false\n", writerFailed } },
		{ "utf-16 writer on a folder", [] { return TextWriter().open(u"adir", TextEncoding::UTF16BE); }, false, { writerFailed } },
		{ "appending writer on a folder", [] { return TextWriter().open(u"adir", OpenMode::Append, TextEncoding::UTF16LE); }, false,
			{ u"[debug]false\n", writerFailed } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.open(), c.opened);
		// Must follow the open above, and it empties the record for the next case.
		EXPECT_EQ(log.take(), c.lines);
	}
}
