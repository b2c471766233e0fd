// GTK start-up and its event pump.
#include "engine/platform/desktop/Gtk.hpp"
#include <atomic>
#include <initializer_list>
#include <X11/Xproto.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlibint.h>

namespace orx::platform::desktop
{
	namespace
	{
		enum State : int
		{
			NotTried,
			Started,
			NoDisplay,
		};

		std::atomic<int> g_state{ NotTried };

		// GDK's X error handler ends the program on any error no trap of its own expects. A window
		// another client destroys (a dialog closed from outside) fails the requests GTK makes on it
		// before GTK hears of the destruction: those errors pass; the rest still go to GDK.
		// The window's RENDER pictures go with it, so a BadPicture of RENDER passes too, and so does
		// a BadPixmap of freeing a pixmap that could not be made on the window.
		// While GDK holds a trap of its own, its handler stands in place of any other, and an
		// error of an earlier request read then ends the program. So the errors are dropped where
		// GDK's display turns them from the wire, before any handler sees them.
		using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
		WireToError g_wireToError[256] = {};
		int g_renderOpcode = -1;
		int g_renderBadPicture = -1;

		bool IsErrorOfADestroyedWindow(const XErrorEvent& error)
		{
			return error.error_code == BadWindow || error.error_code == BadDrawable
				|| (error.request_code == X_FreePixmap && error.error_code == BadPixmap)
				|| (error.request_code == g_renderOpcode && error.error_code == g_renderBadPicture);
		}

		Bool PassErrorsOnDestroyedWindows(Display* const display, XErrorEvent* const host, xError* const wire)
		{
			const WireToError next = g_wireToError[wire->errorCode];
			if (next && !next(display, host, wire))
			{
				return False;
			}
			return !IsErrorOfADestroyedWindow(*host);
		}

		void FilterErrorsOnDestroyedWindows(Display* const display)
		{
			int event = 0;
			int firstError = 0;
			if (XQueryExtension(display, "RENDER", &g_renderOpcode, &event, &firstError))
			{
				g_renderBadPicture = firstError + 1; // BadPicture is RENDER's second error
			}
			for (const int code : { BadWindow, BadDrawable, BadPixmap, g_renderBadPicture })
			{
				if (code > 0 && code < 256)
				{
					g_wireToError[code] = XESetWireToError(display, code, &PassErrorsOnDestroyedWindows);
				}
			}
		}

		// GDK's client leader, an unmapped 10 x 10 window of every display it opens, carries the
		// program's name as its title, so that a search by name finds it before the main window.
		// It keeps its class and its role; only the name goes. GDK names it once more when it
		// makes its first toplevel window: one made and destroyed at once has that done first.
		void UnnameLeaderWindow()
		{
			GdkDisplay* const display = gdk_display_get_default();
			GdkWindow* const leader = display ? gdk_display_get_default_group(display) : nullptr;
			if (!leader || !GDK_IS_X11_WINDOW(leader))
			{
				return;
			}
			GdkWindowAttr attributes{};
			attributes.window_type = GDK_WINDOW_TOPLEVEL;
			attributes.wclass = GDK_INPUT_OUTPUT;
			attributes.width = 1;
			attributes.height = 1;
			if (GdkWindow* const first = gdk_window_new(nullptr, &attributes, 0))
			{
				gdk_window_destroy(first);
			}
			Display* const xdisplay = GDK_DISPLAY_XDISPLAY(display);
			const Window window = GDK_WINDOW_XID(leader);
			for (const char* name : { "WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME" })
			{
				XDeleteProperty(xdisplay, window, gdk_x11_get_xatom_by_name_for_display(display, name));
			}
			XFlush(xdisplay);
		}
	}

	void PrepareDesktop()
	{
		// Without the accessibility bridge GTK starts no session bus of its own.
		g_setenv("NO_AT_BRIDGE", "1", FALSE);
	}

	bool StartDesktop()
	{
		if (g_state.load() == NotTried)
		{
			// The engine has set the locale itself; SDL talks to X11, so GTK does too.
			gtk_disable_setlocale();
			gdk_set_allowed_backends("x11");
			PrepareDesktop();
			const bool started = gtk_init_check(nullptr, nullptr);
			if (started)
			{
				if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
				{
					FilterErrorsOnDestroyedWindows(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
				}
				UnnameLeaderWindow();
			}
			g_state.store(started ? Started : NoDisplay);
		}
		return g_state.load() == Started;
	}

	bool DesktopStarted()
	{
		return g_state.load() == Started;
	}

	void PumpDesktopEvents()
	{
		if (!DesktopStarted())
		{
			return;
		}
		// Bounded, so that a flood of events cannot hold the primary loop.
		for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i)
		{
		}
	}
}
