// GTK's own windows on the display: its client leader (unmapped, 10 x 10) carries no name, so
// that a search by name finds the program's window and nothing of GTK's.
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>
#include "DesktopSupport.hpp"

namespace orx::test
{
	TEST_F(DesktopTest, GtkWindowsOfTheProgramCarryNoName)
	{
		const std::string pid = std::to_string(::getpid());
		// The leader carries the process id like every window of the program.
		const std::string windows = x().tool("/usr/bin/xdotool", { "search", "--pid", pid });
		ASSERT_NE(windows.find_first_of("0123456789"), std::string::npos) << "no window of this process on the display";
		const std::string named = x().tool("/usr/bin/xdotool", { "search", "--all", "--pid", pid, "--name", "." });
		EXPECT_EQ(named.find_first_of("0123456789"), std::string::npos) << "named windows: " << named;
	}
}
