// Without a display the clipboard is empty and every dialog cancels at once, with the Notifier
// handshake completed. GTK stays down for the rest of a process once it found no display, so
// the check runs in a child: this test executable started again with no DISPLAY.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include "DesktopSupport.hpp"
#include "window/SelfProgram.hpp"

namespace orx::test
{
	TEST(NoDisplayProgram, ClipboardEmptyAndDialogsCancel)
	{
		if (!std::getenv("ORVEX_NO_DISPLAY_PROGRAM"))
		{
			GTEST_SKIP() << "started only by NoDisplay";
		}
		const WorkingDir work;
		OrvexEngine engine;
		OrvexEngine::GetClipboard()->setWindow(nullptr);
		OrvexEngine::GetDragdrop()->setWindow(nullptr);
		OrvexEngine::GetDialog()->setWindow(nullptr);
		EXPECT_FALSE(platform::desktop::DesktopStarted());

		IOrvexDialog* dialog = OrvexEngine::GetDialog();
		std::vector<bool> chosen;
		ASSERT_TRUE(RunAsMainThread([&] {
			chosen.push_back(dialog->getOpenFileName(u"Open", u"All\n*.*").has_value());
			chosen.push_back(dialog->getSaveFileName(u"Save", u"All\n*.*").has_value());
			chosen.push_back(dialog->getColor().has_value());
			chosen.push_back(dialog->getFolder(u".").has_value());
			chosen.push_back(dialog->getFont().has_value());
		}, 30s));
		EXPECT_EQ(chosen, std::vector<bool>(5, false));
		IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
		EXPECT_EQ(notifier->getRequest(), 0);
		EXPECT_EQ(notifier->getResult(), Optional<bool>(false));

		IOrvexClipboard* clipboard = OrvexEngine::GetClipboard();
		clipboard->setText(u"nowhere to go");
		clipboard->setImage(Image(2, 2, Color(1, 2, 3)));
		EXPECT_EQ(clipboard->getContentType(), ClipboardContent::None);
		EXPECT_EQ(clipboard->getText(), u"");
		EXPECT_FALSE(clipboard->getImage());
		EXPECT_TRUE(clipboard->getFilePaths().empty());
		clipboard->clear();
		std::ofstream(std::getenv("ORVEX_NO_DISPLAY_PROGRAM")) << "ran";
	}

	TEST(NoDisplay, ClipboardEmptyAndDialogsCancel)
	{
		const TempDir dir;
		const std::string marker = dir.nativeChild("ran");
		const pid_t pid = SpawnSelf("NoDisplayProgram.*",
			EnvironmentWith({ { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" }, { "ORVEX_NO_DISPLAY_PROGRAM", marker } }));
		ASSERT_GT(pid, 0);
		const ChildGuard guard(pid);
		EXPECT_EQ(WaitExit(pid, 120000), std::optional<int>(0));
		EXPECT_EQ(dir.readBytes("ran"), "ran") << "the program half did not run to its end";
	}
}
