// The clipboard on a private X display: text (Japanese and long text included), pictures and
// file lists, within this program and against xclip as the other program, in both directions.
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <zlib.h>
#include "DesktopSupport.hpp"
#include "engine/api/Image.hpp"

namespace orx::test
{
	namespace
	{
		namespace fs = std::filesystem;

		// Puts text, pictures and file lists on the engine's clipboard and checks what is read
		// back, by the engine itself or by xclip. The fixture empties the clipboard before each
		// test; offer() makes xclip the owner, and read() lets xclip fetch a type while this
		// thread keeps serving GTK. Small helpers build sample pictures and a hand-made PNG whose
		// header claims far more pixels than it carries. Failed reads are checked through the
		// lines LogLines records.
		IOrvexClipboard& Board()
		{
			return *OrvexEngine::GetClipboard();
		}

		// A picture with every alpha the copy must drop.
		Image Sample()
		{
			Image image(3, 2);
			const Color pixels[] = { { 255, 0, 0, 255 }, { 0, 255, 0, 128 }, { 0, 0, 255, 0 },
				{ 10, 20, 30, 40 }, { 200, 150, 100, 255 }, { 1, 2, 3, 4 } };
			for (size_t i = 0; i < 6; ++i)
			{
				image.data()[i] = pixels[i];
			}
			return image;
		}

		void ExpectSameOpaque(const Image& actual, const Image& expected)
		{
			// The sizes are asserted first, because the loop indexes both pictures by the actual
			// size.
			ASSERT_EQ(actual.width(), expected.width());
			ASSERT_EQ(actual.height(), expected.height());
			for (uint32 i = 0; i < actual.width() * actual.height(); ++i)
			{
				SCOPED_TRACE(i);
				const Color a = actual.data()[i];
				const Color e = expected.data()[i];
				EXPECT_EQ(a.r, e.r);
				EXPECT_EQ(a.g, e.g);
				EXPECT_EQ(a.b, e.b);
				// Alpha must be 255 whatever the source had, with the colour untouched: { 0, 0,
				// 255, 0 } comes back as 0, 0, 255, 255.
				EXPECT_EQ(a.a, 255);
			}
		}

		// PNG stores its integers with the highest byte first: 70000 is 0x00011170 and becomes 00
		// 01 11 70.
		std::string BigEndian(const uint32 v)
		{
			return { static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v) };
		}

		std::string Chunk(const std::string& type, const std::string& data)
		{
			const std::string body = type + data;
			const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
			// The length counts the data alone, while the checksum covers type and data.
			return BigEndian(static_cast<uint32>(data.size())) + body + BigEndian(static_cast<uint32>(crc));
		}

		// A PNG that claims the size in its header, with a few bytes of pixels.
		std::string HugePngHeader(const uint32 width, const uint32 height)
		{
			// The length is given because the literal holds NUL bytes; without it the string would
			// end at the first one.
			const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
			// The chunks carry correct checksums, so a reader gets as far as the claimed size
			// instead of stopping at a damaged header.
			return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header)
				+ Chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + Chunk("IEND", "");
		}

		class ClipboardTest : public DesktopTest
		{
		protected:
			void SetUp() override
			{
				DesktopTest::SetUp();
				// A failed ASSERT in the base SetUp returns only from that function; without this
				// check the clipboard would be used with no engine behind it.
				if (!HasFatalFailure())
				{
					Board().clear();
				}
			}

			// xclip, in the foreground, offering the file's bytes as the type until the test
			// ends or another program takes the clipboard.
			void offer(const std::string& type, const std::string& bytes)
			{
				// Emptied first, so that the wait below can end only on what xclip offers, not on
				// content left from before.
				Board().clear();
				dir().writeBytes("offer.bin", bytes);
				SpawnOptions options;
				options.env = x().env();
				options.dieWithParent = true;
				const pid_t pid = Spawn("/usr/bin/xclip", { "-quiet", "-selection", "clipboard", "-t", type, "-i", dir().nativeChild("offer.bin") }, options);
				ASSERT_GT(pid, 0);
				// Kept in the fixture, so that xclip is still there to answer after this function
				// returns.
				m_offers.push_back(std::make_unique<ChildGuard>(pid));
				ASSERT_TRUE(WaitFor([] { return Board().getContentType() != ClipboardContent::None; }, 20s)) << "xclip did not take the clipboard";
			}

			// What xclip reads from the clipboard as the type.
			ToolResult read(const std::string& type)
			{
				// When this process owns the clipboard, xclip gets its answer from this very
				// thread, so a plain blocking run would leave both waiting.
				return RunServingDesktop(x(), "/usr/bin/xclip", { "-selection", "clipboard", "-t", type, "-o" });
			}

		private:
			// A list, since one test may offer several times.
			std::vector<std::unique_ptr<ChildGuard>> m_offers;
		};
	}

	TEST_F(ClipboardTest, TextRoundTrips)
	{
		String longText;
		// Adds whole phrases until the text has at least 300000 UTF-16 units.
		while (longText.size() < 300000)
		{
			longText += u"長い文章 long text 漢字かなカナ、";
		}
		const struct
		{
			const char* name;
			String text;
		} cases[] = {
			{ "ascii", u"Orvex clipboard" },
			{ "japanese", u"日本語のテキスト、こんにちは。ｶﾀｶﾅ" },
			{ "lines", u"one\r\ntwo\nthree\t4" },
			{ "long", longText },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			Board().setText(c.text);
			EXPECT_EQ(Board().getContentType(), ClipboardContent::Text);
			EXPECT_EQ(Board().getText(), c.text);
		}
	}

	TEST_F(ClipboardTest, CharactersOutsideTheCodePageReadBackAsReplacements)
	{
		Board().setText(u"a\u00e9b\u4e02c");
		EXPECT_EQ(Board().getText(), u"a?b?c");
		// Text ends at its first NUL, as a text block does.
		Board().setText(String(u"kept\0dropped", 12));
		// The count 12 above covers "kept", the NUL and "dropped"; without it the literal would
		// end at the NUL and the test would prove nothing.
		EXPECT_EQ(Board().getText(), u"kept");
	}

	TEST_F(ClipboardTest, PictureRoundTripIsOpaqueWithTheSameColours)
	{
		Board().setImage(Sample());
		EXPECT_EQ(Board().getContentType(), ClipboardContent::Image);
		ExpectSameOpaque(Board().getImage(), Sample());
		EXPECT_EQ(Board().getText(), u"");
		EXPECT_TRUE(Board().getFilePaths().empty());
	}

	TEST_F(ClipboardTest, EmptyClipboardGivesEmptyValues)
	{
		Board().setText(u"something");
		Board().clear();
		// Recording starts after the clear, so only the reads below can add lines.
		const LogLines log;
		EXPECT_EQ(Board().getContentType(), ClipboardContent::None);
		EXPECT_EQ(Board().getText(), u"");
		EXPECT_FALSE(Board().getImage());
		EXPECT_TRUE(Board().getFilePaths().empty());
		EXPECT_TRUE(log.lines().empty()) << "an empty clipboard is not a failure";
		// Nothing to read for another program either.
		EXPECT_EQ(read("UTF8_STRING").output, "");
		// An empty picture leaves the clipboard as it was.
		Board().setText(u"stays");
		// An Image with no pixels is ignored rather than treated as a clear.
		Board().setImage(Image());
		EXPECT_EQ(Board().getText(), u"stays");
	}

	TEST_F(ClipboardTest, TextAndPictureTogetherIsText)
	{
		// xclip offers one type at a time; GTK offers both at once.
		GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
		GtkTargetList* list = gtk_target_list_new(nullptr, 0);
		// The number given with the targets, 0 for text and 1 for pictures, comes back to the
		// callback as info and tells it which form to supply.
		gtk_target_list_add_text_targets(list, 0);
		gtk_target_list_add_image_targets(list, 1, TRUE);
		gint count = 0;
		GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
		// Static, because the callback is a plain function pointer that can capture nothing and
		// runs later, whenever someone asks for the data.
		static GdkPixbuf* s_pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2, 2);
		gdk_pixbuf_fill(s_pixbuf, 0xFF0000FF);
		ASSERT_TRUE(gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count),
			[](GtkClipboard*, GtkSelectionData* data, const guint info, gpointer) {
				info == 0 ? (void)gtk_selection_data_set_text(data, "both", -1) : (void)gtk_selection_data_set_pixbuf(data, s_pixbuf);
			},
			nullptr, nullptr));
		gtk_target_table_free(targets, count);
		gtk_target_list_unref(list);

		EXPECT_EQ(Board().getContentType(), ClipboardContent::Text);
		EXPECT_EQ(Board().getText(), u"both");
		const Image picture = Board().getImage();
		ASSERT_EQ(picture.width(), 2u);
		// Index 3 is the last pixel of the 2 x 2 picture.
		EXPECT_EQ(picture.data()[3], Color(255, 0, 0, 255));
	}

	TEST_F(ClipboardTest, TextWithXclipBothWays)
	{
		const String text = u"クリップボード経由の日本語 and ASCII";
		Board().setText(text);
		// Here the engine owns the clipboard and xclip reads; the offer below turns the roles
		// round.
		const ToolResult fromEngine = read("UTF8_STRING");
		EXPECT_EQ(fromEngine.status, 0);
		EXPECT_EQ(fromEngine.output, platform::text::ToUTF8(text));

		offer("UTF8_STRING", "xclip から来た文字列\nsecond line");
		EXPECT_EQ(Board().getContentType(), ClipboardContent::Text);
		EXPECT_EQ(Board().getText(), u"xclip から来た文字列\nsecond line");
	}

	TEST_F(ClipboardTest, PictureWithXclipBothWays)
	{
		Board().setImage(Sample());
		const ToolResult png = read("image/png");
		ASSERT_EQ(png.status, 0);
		dir().writeBytes("fromEngine.png", png.output);
		ExpectSameOpaque(Image(dir() / "fromEngine.png"), Sample());

		Image other(40, 30, Color(12, 34, 56));
		// One pixel differs from the rest, so that a shifted picture cannot pass as equal.
		other.data()[5] = Color(250, 1, 2);
		ASSERT_TRUE(other.save(dir() / "other.png"));
		offer("image/png", dir().readBytes("other.png"));
		EXPECT_EQ(Board().getContentType(), ClipboardContent::Image);
		ExpectSameOpaque(Board().getImage(), other);
	}

	TEST_F(ClipboardTest, FileListFromXclipKeepsWholePathsInOrder)
	{
		// Far past the 260 units of a fixed path buffer.
		const std::string deep = dir().nativeChild(std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(100, 'f'));
		fs::create_directories(deep);
		const std::vector<std::string> files = { deep + "/last file.txt", dir().nativeChild("日本語 ファイル.png"), "/tmp/a%b#c" };
		std::string list;
		for (const std::string& file : files)
		{
			gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
			ASSERT_NE(uri, nullptr);
			// Lines of a text/uri-list end in CR LF.
			list += std::string(uri) + "\r\n";
			g_free(uri);
		}
		// An address that is no local file is left out.
		list += "https://example.org/page\r\n";
		offer("text/uri-list", list);

		EXPECT_EQ(Board().getContentType(), ClipboardContent::FilePaths);
		std::vector<FilePath> expected;
		for (const std::string& file : files)
		{
			expected.push_back(platform::text::FromUTF8(file));
		}
		ASSERT_GT(expected[0].size(), 350u);
		EXPECT_EQ(Board().getFilePaths(), expected);
		// Reading leaves the list on the clipboard.
		EXPECT_EQ(Board().getFilePaths(), expected);
		EXPECT_EQ(Board().getText(), u"");
	}

	TEST_F(ClipboardTest, UnreadablePictureGivesEmptyImageAndLogLine)
	{
		std::string png;
		{
			ASSERT_TRUE(Image(16, 16, Color(1, 2, 3)).save(dir() / "whole.png"));
			// A real picture, used cut short and, whole, under a type nobody knows, where only the
			// type can be at fault.
			png = dir().readBytes("whole.png");
		}
		const struct
		{
			const char* name;
			std::string type;
			std::string bytes;
			const char* logged;
		} cases[] = {
			{ "more pixels than an Image holds", "image/png", HugePngHeader(70000, 70000), "大きすぎる" },
			{ "garbage", "image/png", "this is not a picture", "壊れて" },
			{ "cut short", "image/png", png.substr(0, 40), "壊れて" },
			{ "unknown type", "image/x-orvex-unknown", png, "形式" },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			offer(c.type, c.bytes);
			// Made anew for each case, which empties the recorded lines; a message from the case
			// before cannot satisfy the checks.
			const LogLines log;
			// The kind of content follows from the offered type alone, so even garbage counts as a
			// picture until it is read.
			EXPECT_EQ(Board().getContentType(), ClipboardContent::Image);
			EXPECT_FALSE(Board().getImage());
			EXPECT_TRUE(log.contains("クリップボードの画像")) << "no log line";
			EXPECT_TRUE(log.contains(c.logged));
			EXPECT_TRUE(log.contains(c.type));
		}
	}

	// A header that announces 70000 x 70000 pixels is refused before they are allocated (they
	// would take 14 GB).
	TEST_F(ClipboardTest, APictureTooLargeIsRefusedBeforeItsPixelsAreMade)
	{
		// On Linux ru_maxrss is in KiB and is a peak that never falls, so even memory taken
		// briefly and given back shows in the difference.
		const auto peakKiB = [] {
			rusage usage{};
			getrusage(RUSAGE_SELF, &usage);
			return usage.ru_maxrss;
		};
		const long before = peakKiB();
		offer("image/png", HugePngHeader(70000, 70000));
		EXPECT_FALSE(Board().getImage());
		// The limit is 256 MiB, far below the pixels' size, yet it leaves room for what GTK and
		// the decoder need.
		EXPECT_LT(peakKiB() - before, 256L * 1024) << "the peak grew by " << (peakKiB() - before) << " KiB";
	}
}
