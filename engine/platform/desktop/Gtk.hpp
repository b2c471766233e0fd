// GTK 3 for the clipboard and the common dialogs, on the primary thread only. GTK opens its own
// connection to the X display beside SDL's.
#pragma once

namespace orx::platform::desktop
{
	// Sets what GTK reads from the environment when it comes up; StartDesktop does it too. For a
	// start-up that lets other threads read the environment before GTK comes up.
	void PrepareDesktop();

	// Primary thread: brings GTK up on the display the first time; later calls only report.
	// False when there is no display (then the clipboard is empty and every dialog cancels).
	bool StartDesktop();

	// GTK is up (any thread).
	bool DesktopStarted();

	// Primary thread: runs GTK's pending work, such as another program asking for what this
	// one put on the clipboard.
	void PumpDesktopEvents();
}
