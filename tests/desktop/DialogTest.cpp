// The common dialogs on a private X display, each asked for from a main thread through the
// Notifier and run by this thread as the primary loop runs them: answered through the dialog
// (the platform's responder) or with keys typed by xdotool, cancelled, closed and destroyed.
#include <array>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include "DesktopSupport.hpp"
#include "DestroyedWindow.hpp"
#include "engine/platform/desktop/Dialogs.hpp"

namespace orx::test
{
	namespace
	{
		namespace fs = std::filesystem;
		namespace pd = platform::desktop;
		using Action = pd::DialogAnswer::Action;

		// What the responder answers, and what it was shown.
		pd::DialogAnswer g_answer;
		// One entry for each dialog the responder was asked about since SetUp, the newest last, so
		// back() is the dialog just run. No lock guards it, so look at it only after run has
		// returned.
		std::vector<pd::ShownDialog> g_shown;
		// 0 until the responder has been called. It is atomic because helper threads poll it while
		// the dialog is still running.
		std::atomic<std::uint64_t> g_windowId{ 0 };

		// SetUp installs this as the responder. It returns whatever g_answer holds, so run fills
		// that in before it starts the call.
		pd::DialogAnswer Respond(const pd::ShownDialog& shown)
		{
			g_shown.push_back(shown);
			g_windowId.store(shown.windowId);
			return g_answer;
		}

		IOrvexDialog& Dialogs()
		{
			return *OrvexEngine::GetDialog();
		}

		// The file a face name gives in fontconfig, opened with FreeType; empty when there is
		// no such face.
		std::string OpenFace(const String& faceName)
		{
			const std::string family = platform::text::ToUTF8(faceName);
			FcPattern* pattern = FcPatternCreate();
			FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
			FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr);
			// FcFontList gives only installed fonts that match the family, where FcFontMatch would
			// substitute the nearest one. A missing face therefore leaves the set empty instead of
			// naming another font's file.
			FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
			std::string file;
			for (int i = 0; fonts && i < fonts->nfont && file.empty(); ++i)
			{
				FcChar8* path = nullptr;
				if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
				{
					// The path belongs to the font set, so it is copied here, before
					// FcFontSetDestroy frees it.
					file = reinterpret_cast<const char*>(path);
				}
			}
			if (fonts)
			{
				FcFontSetDestroy(fonts);
			}
			FcObjectSetDestroy(objects);
			FcPatternDestroy(pattern);
			if (file.empty())
			{
				return {};
			}
			FT_Library library = nullptr;
			FT_Face face = nullptr;
			// The && keeps FT_New_Face from running on a library that failed to start. A handle
			// whose step failed stays null, which the two checks below rely on.
			const bool opened = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), 0, &face) == 0;
			// The face goes first, because FT_Done_FreeType also releases the faces still open in
			// its library.
			if (face)
			{
				FT_Done_Face(face);
			}
			if (library)
			{
				FT_Done_FreeType(library);
			}
			// A file that fontconfig lists but FreeType cannot open counts as no face too.
			return opened ? file : std::string();
		}

		class DialogTest : public DesktopTest
		{
		protected:
			void SetUp() override
			{
				DesktopTest::SetUp();
				// These globals outlast the fixture object, so what an earlier test left in them
				// is cleared here.
				g_answer = {};
				g_shown.clear();
				g_windowId.store(0);
				pd::SetDialogResponder(&Respond);
			}

			void TearDown() override
			{
				pd::SetDialogResponder(nullptr);
				DesktopTest::TearDown();
			}

			// Runs the dialog on a main thread with the given answer and checks that the
			// Notifier handshake completed.
			template <class Call>
			void run(const pd::DialogAnswer& answer, Call call)
			{
				g_answer = answer;
				// Cleared before the call, so that a non-zero id afterwards can only come from
				// this dialog.
				g_windowId.store(0);
				// A failed ASSERT leaves only this function, not the test that called it.
				// runWithTool therefore still reaches its stop and join.
				ASSERT_TRUE(RunAsMainThread(call)) << "the dialog did not return";
				IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
				EXPECT_EQ(notifier->getRequest(), 0);
				ASSERT_TRUE(notifier->getResult().has_value());
				EXPECT_FALSE(*notifier->getResult());
			}

			// As run, while a third party acts on the dialog's window with xdotool once it is
			// on the screen.
			template <class Call>
			void runWithTool(const std::vector<std::string>& xdotool, Call call)
			{
				std::atomic<bool> stop{ false };
				// run clears the id as well, but the thread below starts before that and could
				// otherwise pick up the window of the previous dialog.
				g_windowId.store(0);
				std::thread user([&] {
					// Wakes for a dialog or for stop. The second look at stop ends the thread when
					// the call returned before the tool had anything to do.
					if (!WaitFor([&] { return g_windowId.load() != 0 || stop.load(); }, 30s) || stop.load())
					{
						return;
					}
					const std::string wid = std::to_string(g_windowId.load());
					// The responder may report the id before the window is mapped, and X refuses
					// to focus a window that is not viewable.
					WaitFor([&] { return x().tool("/usr/bin/xwininfo", { "-id", wid }).find("IsViewable") != std::string::npos || stop.load(); }, 30s);
					// xdotool runs chained commands in order, so with { "key", "Escape" } a single
					// process focuses the window, waits for the focus and then types the key.
					std::vector<std::string> args{ "windowfocus", "--sync", wid };
					args.insert(args.end(), xdotool.begin(), xdotool.end());
					x().tool("/usr/bin/xdotool", args);
				});
				// Leave keeps the responder from answering, so the outcome comes from the tool.
				run(pd::DialogAnswer{ Action::Leave }, call);
				// Set before the join; if no dialog ever appeared, the thread would otherwise sit
				// out its 30 seconds.
				stop.store(true);
				user.join();
			}
		};

		pd::DialogAnswer Confirm(const String& path)
		{
			pd::DialogAnswer answer{ Action::Confirm };
			answer.path = path;
			return answer;
		}
	}

	TEST_F(DialogTest, ColourConfirmedCancelledAndClosed)
	{
		// Chosen colours hold red in the lowest byte: 0x804020 is blue 0x80, green 0x40, red 0x20,
		// hence Color(0x20, 0x40, 0x80, 255). Alpha always comes back as 255 in these cases.
		const struct
		{
			const char* name;
			Action action;
			std::uint32_t chosen;
			Optional<Color> expected;
		} cases[] = {
			{ "pure red", Action::Confirm, 0x0000FF, Color(255, 0, 0, 255) },
			{ "mixed", Action::Confirm, 0x804020, Color(0x20, 0x40, 0x80, 255) },
			{ "cancelled", Action::Cancel, 0, none },
			{ "closed", Action::Close, 0, none },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			pd::DialogAnswer answer{ c.action };
			answer.color = c.chosen;
			// Starts with a value no case expects, so a call that left the result untouched would
			// fail the cancelled and closed cases.
			Optional<Color> result = Color(1, 2, 3, 4);
			run(answer, [&] { result = Dialogs().getColor(); });
			EXPECT_EQ(result, c.expected);
			ASSERT_FALSE(g_shown.empty());
			EXPECT_EQ(g_shown.back().kind, pd::DialogKind::Color);
			// Every call opens on white, whatever was chosen before.
			EXPECT_EQ(g_shown.back().color, 0xFFFFFFu);
			EXPECT_FALSE(g_shown.back().hasOwner) << "no main window was given";
		}
	}

	TEST_F(DialogTest, CustomColoursAreKeptFromCallToCall)
	{
		// Each chosen colour not among them yet goes to their front.
		constexpr std::uint32_t White = 0xFFFFFF, Red = 0x0000FF, Mixed = 0x804020;
		// Red then Mixed gives { Mixed, Red, White }. Red again changes nothing, since a colour
		// already present is not moved to the front, and a cancelled colour is not added.
		const struct
		{
			const char* name;
			Action action;
			std::uint32_t chosen;
			std::array<std::uint32_t, 3> after;	// the first three; the rest stay white
		} steps[] = {
			{ "red", Action::Confirm, Red, { Red, White, White } },
			{ "mixed", Action::Confirm, Mixed, { Mixed, Red, White } },
			{ "red again", Action::Confirm, Red, { Mixed, Red, White } },
			{ "cancelled", Action::Cancel, 0x123456, { Mixed, Red, White } },
			{ "white, already there", Action::Confirm, White, { Mixed, Red, White } },
		};
		std::array<std::uint32_t, 16> expected;
		expected.fill(White);
		for (const auto& step : steps)
		{
			SCOPED_TRACE(step.name);
			pd::DialogAnswer answer{ step.action };
			answer.color = step.chosen;
			run(answer, [&] { Dialogs().getColor(); });
			ASSERT_FALSE(g_shown.empty());
			// The dialog is recorded as it opens, before its answer takes effect, so each step
			// sees the list left by the step before. The cancelled run after the loop is what
			// checks the last step.
			EXPECT_EQ(g_shown.back().customColors, expected) << "as the call before left them";
			// Overwrites the first three entries only; the other thirteen stay white.
			std::copy(step.after.begin(), step.after.end(), expected.begin());
		}
		run(pd::DialogAnswer{ Action::Cancel }, [&] { Dialogs().getColor(); });
		EXPECT_EQ(g_shown.back().customColors, expected);
	}

	TEST_F(DialogTest, FontResultIsAFaceFontconfigOpens)
	{
		// The style is not part of the face name, so "Bold" is dropped, and a fractional size
		// loses its fraction: 9.5 gives 9.
		const struct
		{
			const char* font;
			FontSelection expected;
		} cases[] = {
			{ "DejaVu Sans 12", { u"DejaVu Sans", 12 } },
			{ "DejaVu Sans Mono Bold 20", { u"DejaVu Sans Mono", 20 } },
			{ "DejaVu Serif 9.5", { u"DejaVu Serif", 9 } },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.font);
			pd::DialogAnswer answer{ Action::Confirm };
			answer.font = platform::text::FromUTF8(c.font);
			Optional<FontSelection> result;
			run(answer, [&] { result = Dialogs().getFont(); });
			ASSERT_TRUE(result.has_value());
			EXPECT_EQ(*result, c.expected);
			EXPECT_NE(OpenFace(result->faceName), "") << "fontconfig has no face " << platform::text::ToUTF8(result->faceName);
			// It opens on メイリオ at 12 points, a height of 16 pixels.
			ASSERT_FALSE(g_shown.empty());
			EXPECT_EQ(g_shown.back().font, u"メイリオ 12");
		}
		Optional<FontSelection> cancelled = FontSelection{ u"left over", 1 };
		run(pd::DialogAnswer{ Action::Cancel }, [&] { cancelled = Dialogs().getFont(); });
		EXPECT_FALSE(cancelled.has_value());
	}

	TEST_F(DialogTest, FolderOpensAtTheInitialFolderAndGivesTheWholePath)
	{
		fs::create_directories(dir().nativeChild("start"));
		// Two long components, because a single file name is limited to 255 bytes on common Linux
		// file systems. This part alone is 307 characters, so a result cut to a shorter buffer
		// would show.
		const std::string deep = dir().nativeChild(std::string(150, 'a') + "/" + std::string(150, 'b') + "/フォルダー");
		fs::create_directories(deep);

		Optional<String> result;
		// A relative folder is taken from the working directory.
		run(Confirm(platform::text::FromUTF8(deep)), [&] { result = Dialogs().getFolder(u"start"); });
		ASSERT_FALSE(g_shown.empty());
		EXPECT_EQ(g_shown.back().kind, pd::DialogKind::Folder);
		EXPECT_EQ(g_shown.back().folder, dir() / "start");
		ASSERT_TRUE(result.has_value());
		EXPECT_EQ(*result, platform::text::FromUTF8(deep));

		for (const Action action : { Action::Cancel, Action::Close })
		{
			result = u"left over";
			run(pd::DialogAnswer{ action }, [&] { result = Dialogs().getFolder(dir() / "start"); });
			EXPECT_FALSE(result.has_value());
		}
	}

	TEST_F(DialogTest, OpenFileWithFiltersGivesTheWholePath)
	{
		const std::string deep = dir().nativeChild(std::string(140, 'p') + "/" + std::string(140, 'q'));
		fs::create_directories(deep);
		const std::string file = deep + "/選んだ 絵.PNG";
		// writeBytes takes a name relative to the test folder, so the folder's path and the slash
		// after it are cut off.
		dir().writeBytes(file.substr(dir().native().size() + 1), "picture");

		Optional<String> result;
		// The filter text alternates between a label line and a pattern line; only the labels are
		// expected among the shown filter names.
		run(Confirm(platform::text::FromUTF8(file)), [&] { result = Dialogs().getOpenFileName(u"絵を開く", u"画像\n*.png;*.bmp\nすべて\n*.*"); });
		ASSERT_TRUE(result.has_value());
		EXPECT_EQ(*result, platform::text::FromUTF8(file));
		ASSERT_FALSE(g_shown.empty());
		EXPECT_EQ(g_shown.back().title, u"絵を開く");
		EXPECT_EQ(g_shown.back().filterNames, (std::vector<std::u16string>{ u"画像", u"すべて" }));

		for (const Action action : { Action::Cancel, Action::Close })
		{
			result = u"left over";
			run(pd::DialogAnswer{ action }, [&] { result = Dialogs().getOpenFileName(u"", u""); });
			EXPECT_FALSE(result.has_value());
			// An empty title falls back to the dialog's default one.
			EXPECT_EQ(g_shown.back().title, u"開く");
		}
	}

	TEST_F(DialogTest, SaveFileTakesTheFilterExtensionWhenNoneIsTyped)
	{
		// The extension comes from the "*.png" filter, the first of the two. A typed extension
		// stays even if that filter does not match it: notes.txt does not become notes.txt.png.
		const struct
		{
			const char* name;
			std::string typed;
			std::string expected;
		} cases[] = {
			{ "no extension", "保存先", "保存先.png" },
			{ "own extension", "notes.txt", "notes.txt" },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			Optional<String> result;
			run(Confirm(dir() / c.typed), [&] { result = Dialogs().getSaveFileName(u"", u"PNG 画像\n*.png\nすべて\n*.*"); });
			ASSERT_TRUE(result.has_value());
			EXPECT_EQ(*result, dir() / c.expected);
			EXPECT_EQ(g_shown.back().title, u"名前を付けて保存");
		}
		Optional<String> cancelled = u"left over";
		run(pd::DialogAnswer{ Action::Cancel }, [&] { cancelled = Dialogs().getSaveFileName(u"Save", u""); });
		EXPECT_FALSE(cancelled.has_value());
	}

	TEST_F(DialogTest, EscapeTypedIntoEachDialogCancelsIt)
	{
		// Each entry reduces its dialog to whether anything was chosen, so that one loop can drive
		// five different result types.
		const std::function<bool()> dialogs[] = {
			[] { return Dialogs().getOpenFileName(u"Open", u"All\n*.*").has_value(); },
			[] { return Dialogs().getSaveFileName(u"Save", u"All\n*.*").has_value(); },
			[] { return Dialogs().getColor().has_value(); },
			[] { return Dialogs().getFolder(u".").has_value(); },
			[] { return Dialogs().getFont().has_value(); },
		};
		for (size_t i = 0; i < std::size(dialogs); ++i)
		{
			SCOPED_TRACE(i);
			bool chosen = true;
			runWithTool({ "key", "Escape" }, [&] { chosen = dialogs[i](); });
			EXPECT_FALSE(chosen);
			// Shows that the dialog really opened; a call that returned nothing without showing a
			// window would pass the check above.
			EXPECT_NE(g_windowId.load(), 0u);
		}
	}

	TEST_F(DialogTest, ReturnTypedIntoTheFolderDialogTakesTheFolderItOpenedAt)
	{
		const std::string deep = dir().nativeChild(std::string(130, 't') + "/" + std::string(130, 'u'));
		fs::create_directories(deep);
		Optional<String> folder;
		// xdotool's own sleep holds Return back for half a second after the window has the focus.
		runWithTool({ "sleep", "0.5", "key", "Return" }, [&] { folder = Dialogs().getFolder(platform::text::FromUTF8(deep)); });
		ASSERT_TRUE(folder.has_value());
		EXPECT_EQ(*folder, platform::text::FromUTF8(deep));
	}

	TEST_F(DialogTest, DialogDestroyedFromOutsideCancels)
	{
		Optional<Color> result = Color(1, 2, 3);
		std::thread other([&] {
			if (WaitFor([] { return g_windowId.load() != 0; }, 30s))
			{
				const std::string wid = std::to_string(g_windowId.load());
				WaitFor([&] { return x().tool("/usr/bin/xwininfo", { "-id", wid }).find("IsViewable") != std::string::npos; }, 30s);
				// windowclose destroys the window from xdotool's own connection instead of asking
				// the program to close it.
				x().tool("/usr/bin/xdotool", { "windowclose", wid });
			}
		});
		run(pd::DialogAnswer{ Action::Leave }, [&] { result = Dialogs().getColor(); });
		// Joined before the next dialog opens, so this thread cannot act on that one's window.
		other.join();
		EXPECT_FALSE(result.has_value());
		// The next dialog still works.
		pd::DialogAnswer red{ Action::Confirm };
		red.color = 0x0000FF;
		run(red, [&] { result = Dialogs().getColor(); });
		EXPECT_EQ(result, Color(255, 0, 0, 255));
	}

	TEST_F(DialogTest, RequestsOnAWindowAnotherClientDestroyedLeaveTheProgramRunning)
	{
		// The check also fails on -1, so the test does not pass when no second client could
		// connect.
		EXPECT_EQ(MakeRequestsOnADestroyedWindow(), 0) << "an error reached GDK's trap";
		Optional<Color> result;
		pd::DialogAnswer red{ Action::Confirm };
		red.color = 0x0000FF;
		run(red, [&] { result = Dialogs().getColor(); });
		EXPECT_EQ(result, Color(255, 0, 0, 255));
	}

	TEST_F(DialogTest, ErrorsThatNoWindowDestroyedFromOutsideExplainsStillReachGdk)
	{
		// The counterpart of the test above: errors with another cause must not be swallowed along
		// with those of destroyed windows, so each trap has to catch exactly the expected code.
		for (const FaultyRequest& request : MakeFaultyRequests())
		{
			SCOPED_TRACE(request.name);
			EXPECT_EQ(request.caught, request.expected);
		}
	}
}
