// Requests on GTK's display naming a window that no longer exists, as GTK's own requests on a
// dialog destroyed from outside are before it hears of the destruction.
#include <gdk/gdkx.h>

namespace orx::test
{
	void MakeRequestsOnADestroyedWindow()
	{
		Display* const display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
		const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
		XDestroyWindow(display, window);
		XMapWindow(display, window);
		XClearWindow(display, window);
		XSync(display, False);
	}
}
