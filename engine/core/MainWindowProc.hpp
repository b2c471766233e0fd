// MainWindowProc: the main window's procedure, run on the primary thread for each message.
#pragma once

namespace orx::platform::window
{
	struct WindowMessage;
}

namespace orx
{
	// Exit events go to the System, typed characters, wheel steps and device changes to Input,
	// dropped files to Dragdrop, size changes to the Window as a resize request.
	void MainWindowProc(const platform::window::WindowMessage& message);
}
