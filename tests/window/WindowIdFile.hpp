// The program half of a test on Xvfb: the main window's X id, written to "wid" in the working
// directory, tells the test which window to send keys to.
#pragma once
#include <filesystem>
#include <fstream>
#include "engine/platform/window/MainWindow.hpp"
// Last: the X11 headers behind it define short macro names.
#include <SDL_syswm.h>
#undef None
#undef Status
#undef Bool

namespace orx::test
{
	// Writes the file once the window exists (renamed into place, so the test never reads half
	// of it); true once written.
	inline bool WriteWindowIdFile()
	{
		SDL_SysWMinfo info;
		SDL_VERSION(&info.version);
		if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(platform::window::MainWindowHandle()), &info))
		{
			return false;
		}
		std::ofstream("wid.tmp") << info.info.x11.window;
		std::filesystem::rename("wid.tmp", "wid");
		return true;
	}
}
