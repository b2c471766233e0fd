// Requests on GTK's display naming a window that no longer exists, as GTK's own requests on a
// dialog destroyed from outside are before it hears of the destruction: drawing on the window,
// freeing the RENDER picture that went with it and a pixmap already freed. Their errors are read
// once while GDK holds a trap of its own, in whose place any of its calls may stand, and once
// without.
#include <initializer_list>
#include <X11/extensions/Xrender.h>
#include <gdk/gdkx.h>

namespace orx::test
{
	void MakeRequestsOnADestroyedWindow()
	{
		GdkDisplay* const gdk = gdk_display_get_default();
		Display* const display = gdk_x11_display_get_xdisplay(gdk);
		for (const bool trapped : { true, false })
		{
			const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
			XWindowAttributes attributes{};
			XGetWindowAttributes(display, window, &attributes);
			const Picture picture = XRenderCreatePicture(display, window,
				XRenderFindVisualFormat(display, attributes.visual), 0, nullptr);
			const Pixmap pixmap = XCreatePixmap(display, window, 8, 8, attributes.depth);
			XDestroyWindow(display, window);
			XMapWindow(display, window);
			XClearWindow(display, window);
			XRenderFreePicture(display, picture);
			XFreePixmap(display, pixmap);
			XFreePixmap(display, pixmap);
			if (trapped)
			{
				gdk_x11_display_error_trap_push(gdk);
			}
			XSync(display, False);
			if (trapped)
			{
				gdk_x11_display_error_trap_pop_ignored(gdk);
			}
		}
	}
}
