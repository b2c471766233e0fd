// TextReader on UTF-8: the block-wise decoding of lines against exact results, the internal buffer's
// boundaries, and readLine against readChar (which decodes one character at a time) on random bytes.
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "engine/base/TextReader.hpp"

using namespace orx;
using orx::test::TempDir;

namespace
{
	// Each test here writes raw bytes to a file in a TempDir and reads them back through a
	// TextReader opened as UTF-8. ReadLines drains the file with readLine until that returns
	// false, ReadChars drains it with readChar until the Optional is empty, and Join brings the
	// lines into the form in which the two readings can be compared. Both helpers open a reader of
	// their own, so neither starts at a position the other has left.
	std::vector<String> ReadLines(const String& path)
	{
		TextReader reader(path, TextEncoding::UTF8);
		std::vector<String> lines;
		String line;
		while (reader.readLine(line))
		{
			lines.push_back(line);
		}
		return lines;
	}

	std::u16string ReadChars(const String& path)
	{
		TextReader reader(path, TextEncoding::UTF8);
		std::u16string units;
		while (const Optional<char16_t> unit = reader.readChar())
		{
			units.push_back(*unit);
		}
		return units;
	}

	// Puts LF between the lines and none after the last, so a file that ends in LF needs a final
	// empty line: "a\n" reads as { a, empty } and joins to "a\n" again. For the comparison to
	// hold, readChar has to give CR LF as a single LF.
	std::u16string Join(const std::vector<String>& lines)
	{
		std::u16string joined;
		for (size_t i = 0; i < lines.size(); ++i)
		{
			joined += (i ? u"\n" : u"") + lines[i];
		}
		return joined;
	}

	// Written once for each byte of a malformed sequence in the expected lines: "\xE3\x81" gives
	// two, "\xF4\x90\x80\x80" gives four.
	const String R = u"\uFFFD";
}

TEST(TextReaderUTF8, LinesDecodeExactly)
{
	struct Case { const char* name; std::string bytes; std::vector<String> lines; };
	// The text after the last LF counts as a line even when it is empty, so the three line ends of
	// "\r\n\r\n\n" make four lines. Literals such as "abc\x80" "def" are split because a hex
	// escape would take the letters d, e and f as further digits.
	const Case cases[] = {
		{ "ascii run of 16, then a two-byte character", std::string(16, 'a') + "\xC3\xA9", { String(16, u'a') + u"é" } },
		{ "ascii run of 15 and 17", std::string(15, 'a') + "\xC3\xA9\n" + std::string(17, 'b') + "\xC3\xA9", { String(15, u'a') + u"é", String(17, u'b') + u"é" } },
		{ "invalid byte inside an ascii block", "abcdefgh\xFFijklmnopqrstu", { u"abcdefgh" + R + u"ijklmnopqrstu" } },
		{ "lone continuation byte", "abc\x80" "def", { u"abc" + R + u"def" } },
		{ "three-byte character cut by LF", "\xE3\x81\n\xE3", { R + R, R } },
		{ "three-byte character cut by CR LF", "\xE3\x81\r\nx", { R + R, u"x" } },
		{ "lead byte at the end of the file", "abc\xE3", { u"abc" + R } },
		{ "overlong two-byte forms", "\xC0\xAF\xC1\xBF", { R + R + R + R } },
		{ "overlong three-byte form", "\xE0\x80\x80", { R + R + R } },
		{ "encoded surrogate", "\xED\xA0\x80", { R + R + R } },
		{ "above U+10FFFF", "\xF4\x90\x80\x80", { R + R + R + R } },
		{ "bounds of the short forms", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", { u"\u0080\u07FF\u0800\uD7FF\uE000\uFFFF" } },
		{ "kana run, then ascii", "あいうえおかきくけこさしすせそ abc", { u"あいうえおかきくけこさしすせそ abc" } },
		{ "four-byte character between kana", "あ\xF0\x9F\x98\x80い", { u"あ\U0001F600い" } },
		{ "kana cut by a stray byte", "あ\x80い\xFFう", { u"あ" + R + u"い" + R + u"う" } },
		{ "CR before CR LF stays", "a\r\r\nb", { u"a\r", u"b" } },
		{ "empty lines", "\r\n\r\n\n", { u"", u"", u"", u"" } },
		{ "CR at the end of the file stays", "a\r", { u"a\r" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TempDir dir;
		dir.writeBytes("t.txt", c.bytes);
		EXPECT_EQ(ReadLines(dir / "t.txt"), c.lines);
		EXPECT_EQ(ReadChars(dir / "t.txt"), Join(c.lines));
	}
}

// The prefix has exactly boundary - before bytes, so the byte at the boundary is the one with
// index before in what follows. With before = 2, the first two bytes of the three-byte character
// lie below the boundary and its third lies on it.
TEST(TextReaderUTF8, PiecesAcrossBufferBoundaries)
{
	// Each piece starts a few bytes before a power of two, wherever the reader's blocks end; the
	// prefix is ASCII or mostly kana, so that the line spans blocks in both kinds of run.
	struct Piece { const char* name; std::string bytes; std::vector<String> tail; };
	const Piece pieces[] = {
		{ "three-byte character", "\xE6\xBC\xA2z\n", { u"漢z", u"" } },
		{ "four-byte character", "\xF0\x9F\x98\x80z", { u"\U0001F600z" } },
		{ "CR LF", "\r\nz", { u"", u"z" } },
		{ "lone CR", "\rz", { u"\rz" } },
		{ "cut three-byte character", "\xE3\x81z", { R + R + u"z" } },
	};
	TempDir dir;
	for (const size_t boundary : { 4096u, 16384u, 65536u, 131072u, 262144u })
	{
		for (size_t before = 0; before <= 4; ++before)
		{
			for (const bool kana : { false, true })
			{
				const size_t length = boundary - before;
				std::string prefix;
				String text;
				// A kana is three bytes but one unit, so prefix and text grow at different rates.
				// One or two bytes that are left over become 'a': 4096 = 3 * 1365 + 1 gives 1365
				// kana and one letter. Without kana the whole prefix is letters.
				while (kana && prefix.size() + 3 <= length)
				{
					prefix += "\xE3\x81\x82";
					text += u'あ';
				}
				// Must come before the prefix is filled: both lines derive the number of letters
				// from prefix.size(), and a full prefix would give text none.
				text += String(length - prefix.size(), u'a');
				prefix += std::string(length - prefix.size(), 'a');
				for (const Piece& piece : pieces)
				{
					SCOPED_TRACE(testing::Message() << piece.name << " at " << boundary << " - " << before << (kana ? ", kana" : ""));
					dir.writeBytes("t.txt", prefix + piece.bytes);
					std::vector<String> expected = piece.tail;
					// The first entry of tail continues the line the prefix began, so for CR LF it
					// is empty and the expected first line is the prefix alone.
					expected.front() = text + expected.front();
					const std::vector<String> lines = ReadLines(dir / "t.txt");
					ASSERT_EQ(lines, expected);
					ASSERT_EQ(ReadChars(dir / "t.txt"), Join(expected));
				}
			}
		}
	}
}

TEST(TextReaderUTF8, LinesIntoStringsOfEveryCapacity)
{
	// The caller's string is written as far as its capacity has room, so the first line runs past that
	// room at every byte offset, inside characters of two, three and four bytes too; its capacity then
	// grows for the longer lines after it.
	std::string firstBytes, secondBytes;
	String first, second;
	for (int i = 0; i < 12; ++i)
	{
		firstBytes += "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";
		first += u"aé\u3042\U0001F600";
	}
	for (int i = 0; i < 300; ++i)
	{
		secondBytes += i % 2 ? "\xE6\xBC\xA2" : "b";
		second += i % 2 ? u'漢' : u'b';
	}
	const std::string bytes = firstBytes + "\r\n" + secondBytes + "\n\nz";
	const std::vector<String> expected = { first, second, u"", u"z" };
	TempDir dir;
	dir.writeBytes("t.txt", bytes);
	// The first line has 12 * 10 = 120 bytes and 12 * 5 = 60 units, the second 600 bytes and 300
	// units. The requested capacities thus run from none to well past the first line in either
	// measure, and stay below the second.
	for (size_t capacity = 0; capacity <= 200; ++capacity)
	{
		SCOPED_TRACE(testing::Message() << "capacity " << capacity);
		TextReader reader(dir / "t.txt", TextEncoding::UTF8);
		// One String takes all the lines of a file, so each call has to replace what the last one
		// left: the empty third line follows one of 300 units.
		String line;
		line.reserve(capacity);
		std::vector<String> lines;
		while (reader.readLine(line))
		{
			lines.push_back(line);
		}
		ASSERT_EQ(lines, expected);
	}
}

TEST(TextReaderUTF8, ReadCharThenReadLine)
{
	TempDir dir;
	dir.writeBytes("t.txt", "\xF0\x9F\x98\x80x\r\nab\r\nc");
	TextReader reader(dir / "t.txt", TextEncoding::UTF8);
	// U+1F600 is the pair D83D DE00 from a single four-byte sequence. The first call returns D83D,
	// and the reader has to keep DE00 and put it at the start of the next line.
	EXPECT_EQ(reader.readChar(), Optional<char16_t>(u'\xD83D'));
	String line;
	ASSERT_TRUE(reader.readLine(line));
	EXPECT_EQ(line, u"\xDE00x");
	EXPECT_EQ(reader.readChar(), Optional<char16_t>(u'a'));
	ASSERT_TRUE(reader.readLine(line));
	EXPECT_EQ(line, u"b");
	ASSERT_TRUE(reader.readLine(line));
	EXPECT_EQ(line, u"c");
	EXPECT_FALSE(reader.readLine(line));
	EXPECT_FALSE(reader.readChar());
}

TEST(TextReaderUTF8, LinesMatchCharactersOnRandomBytes)
{
	// Fragments that meet every path: ASCII runs, two-, three- and four-byte characters, malformed
	// and cut sequences, CR and LF.
	const std::string fragments[] = { "a", "0123456789abcdef", "xyz ", "\xC3\xA9", "\xE6\xBC\xA2", "\xE3\x81\x82\xE3\x81\x84",
		"\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xE0\x80\x80", "\xC0", "\x80", "\xFF", "\xE3\x81", "\xF0\x9F", "\r", "\n", "\r\n" };
	// A fixed seed, and % in place of a standard distribution, give the same bytes with every
	// standard library, so the round named in a failure can be repeated.
	std::mt19937 random(5);
	TempDir dir;
	for (int round = 0; round < 40; ++round)
	{
		std::string bytes;
		// Rounds 0, 4, ... 36 reach 200000 bytes, the others 1 to 3000, so the file is never
		// empty. Whole fragments are appended, and the text can run up to 15 bytes over size.
		const size_t size = round % 4 == 0 ? 200000 : 1 + random() % 3000;
		while (bytes.size() < size)
		{
			bytes += fragments[random() % std::size(fragments)];
		}
		SCOPED_TRACE(testing::Message() << "round " << round << ", " << bytes.size() << " bytes");
		dir.writeBytes("t.txt", bytes);
		ASSERT_EQ(Join(ReadLines(dir / "t.txt")), ReadChars(dir / "t.txt"));
	}
}
