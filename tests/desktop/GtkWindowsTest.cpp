// GTK's own windows on the display: its client leader (unmapped, 10 x 10) carries no name, also
// after a dialog's window was made, so that a search by name finds the program's windows and
// nothing of GTK's.
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include "DesktopSupport.hpp"
#include <gdk/gdkx.h>

namespace orx::test
{
	TEST_F(DesktopTest, GtkWindowsOfTheProgramCarryNoNameButTheirTitle)
	{
		const std::string pid = std::to_string(::getpid());
		// The leader carries the process id like every window of the program.
		const std::string windows = x().tool("/usr/bin/xdotool", { "search", "--pid", pid });
		ASSERT_NE(windows.find_first_of("0123456789"), std::string::npos) << "no window of this process on the display";
		const std::string named = x().tool("/usr/bin/xdotool", { "search", "--all", "--pid", pid, "--name", "." });
		EXPECT_EQ(named.find_first_of("0123456789"), std::string::npos) << "named windows: " << named;

		// A window such as a dialog's, made but not shown: only it has a name.
		GtkWidget* const dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
		gtk_window_set_title(GTK_WINDOW(dialog), "A dialog");
		gtk_widget_realize(dialog);
		gdk_display_flush(gdk_display_get_default());
		const std::string id = std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(dialog)));
		const std::string afterDialog = x().tool("/usr/bin/xdotool", { "search", "--all", "--pid", pid, "--name", "." });
		gtk_widget_destroy(dialog);
		EXPECT_EQ(afterDialog, id + "\n");
	}
}
