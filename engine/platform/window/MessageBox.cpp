// Message boxes: standard error always, and a GTK box on the primary thread when there is a display.
#include "engine/platform/window/MessageBox.hpp"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/platform/desktop/Dialogs.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/CallQueue.hpp"

namespace orx::platform::window
{
	namespace
	{
		MessageBoxRecorder g_recorder = nullptr;

		bool HasDisplay()
		{
			const char* driver = std::getenv("SDL_VIDEODRIVER");
			if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
			{
				return false;
			}
			const char* x11 = std::getenv("DISPLAY");
			const char* wayland = std::getenv("WAYLAND_DISPLAY");
			return (x11 && *x11) || (wayland && *wayland);
		}
	}

	void ShowMessageBox(const std::u16string& text, const std::u16string& caption)
	{
		if (g_recorder)
		{
			g_recorder(text, caption);
			return;
		}
		const std::string utf8Text = text::ToUTF8(text);
		const std::string utf8Caption = text::ToUTF8(caption);
		std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
		if (HasDisplay())
		{
			// GTK belongs to the primary thread; a box asked for on another waits for it there.
			detail::RunOnPrimary([&] { desktop::ShowMessageDialog(text, caption); });
		}
	}

	void SetMessageBoxRecorder(const MessageBoxRecorder recorder)
	{
		g_recorder = recorder;
	}
}
