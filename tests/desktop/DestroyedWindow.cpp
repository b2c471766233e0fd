// Requests on GTK's display naming a window that another client destroyed, as GTK's and cairo's
// own requests on a dialog destroyed from outside are before GTK hears of the destruction:
// drawing on the window, freeing the RENDER picture that went with it and a pixmap made on it
// twice, and making a GC, a pixmap and a picture on it that are then used and freed. Their errors
// are read once while GDK holds a trap of its own, in whose place any of its calls may stand, and
// once without. Beside them, faulty requests that no destroyed window explains.
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <X11/extensions/Xrender.h>
#include <gdk/gdkx.h>
#include "DestroyedWindow.hpp"

namespace orx::test
{
	namespace
	{
		struct Drawing
		{
			Display* display = nullptr;
			XRenderPictFormat* format = nullptr;
			int depth = 0;
		};

		Drawing DrawingOn(Display* const display, const Window window)
		{
			XWindowAttributes attributes{};
			XGetWindowAttributes(display, window, &attributes);
			return { display, XRenderFindVisualFormat(display, attributes.visual), attributes.depth };
		}

		// An 8 x 8 window of GTK's display that reports its destruction, as GDK's windows do.
		Window MakeWindow(Display* const display)
		{
			const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
			XSelectInput(display, window, StructureNotifyMask);
			return window;
		}

		// Puts an 8 x 8 picture with the GC onto the drawable.
		void PutImage(Display* const display, const Drawable drawable, const GC gc, const int depth)
		{
			char* const pixels = static_cast<char*>(std::calloc(8 * 8, 4));
			XImage* const image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), depth, ZPixmap, 0,
				pixels, 8, 8, 32, 0);
			XPutImage(display, drawable, gc, image, 0, 0, 0, 0, 8, 8);
			XDestroyImage(image);
		}

		// The error GDK's trap caught of what request sends (0 for none).
		int Caught(GdkDisplay* const gdk, Display* const display, const std::function<void()>& request)
		{
			gdk_x11_display_error_trap_push(gdk);
			request();
			XSync(display, False);
			return gdk_x11_display_error_trap_pop(gdk);
		}
	}

	int MakeRequestsOnADestroyedWindow()
	{
		GdkDisplay* const gdk = gdk_display_get_default();
		Display* const display = gdk_x11_display_get_xdisplay(gdk);
		Display* const other = XOpenDisplay(DisplayString(display));
		if (!other)
		{
			return -1;
		}
		int caught = 0;
		for (const bool trapped : { true, false })
		{
			const Window window = MakeWindow(display);
			const Drawing drawing = DrawingOn(display, window);
			const Picture picture = XRenderCreatePicture(display, window, drawing.format, 0, nullptr);
			const Pixmap pixmap = XCreatePixmap(display, window, 8, 8, drawing.depth);
			const Pixmap live = XCreatePixmap(display, DefaultRootWindow(display), 8, 8, drawing.depth);
			XSync(display, False);
			XDestroyWindow(other, window);
			XSync(other, False);

			const auto requests = [&] {
				XMapWindow(display, window);
				XClearWindow(display, window);
				XRenderFreePicture(display, picture);
				XFreePixmap(display, pixmap);
				XFreePixmap(display, pixmap);
				// Made on the window after it went: each use names the resource, not the window.
				const GC gc = XCreateGC(display, window, 0, nullptr);
				PutImage(display, live, gc, drawing.depth);
				XFillRectangle(display, live, gc, 0, 0, 4, 4);
				XFreeGC(display, gc);
				const Pixmap late = XCreatePixmap(display, window, 8, 8, drawing.depth);
				XCopyArea(display, late, live, DefaultGC(display, DefaultScreen(display)), 0, 0, 8, 8, 0, 0);
				XFreePixmap(display, late);
				const Picture latePicture = XRenderCreatePicture(display, window, drawing.format, 0, nullptr);
				const XRenderColor black{};
				XRenderFillRectangle(display, PictOpSrc, latePicture, &black, 0, 0, 4, 4);
				XRenderFreePicture(display, latePicture);
			};
			if (trapped)
			{
				caught = Caught(gdk, display, requests);
			}
			else
			{
				requests();
				XSync(display, False);
			}
			XFreePixmap(display, live);
		}
		XCloseDisplay(other);
		return caught;
	}

	std::vector<FaultyRequest> MakeFaultyRequests()
	{
		GdkDisplay* const gdk = gdk_display_get_default();
		Display* const display = gdk_x11_display_get_xdisplay(gdk);
		int renderEvent = 0, renderError = 0;
		XRenderQueryExtension(display, &renderEvent, &renderError);
		const Window window = MakeWindow(display);
		const Drawing drawing = DrawingOn(display, window);
		const Window neverMade = XAllocID(display);
		std::vector<FaultyRequest> results;
		const auto probe = [&](const char* const name, const int expected, const std::function<void()>& setUp,
							   const std::function<void()>& request) {
			gdk_x11_display_error_trap_push(gdk);
			setUp();
			XSync(display, False);
			gdk_x11_display_error_trap_pop_ignored(gdk);
			results.push_back({ name, expected, Caught(gdk, display, request) });
		};

		probe("a window never made is mapped", BadWindow, [] {}, [&] { XMapWindow(display, neverMade); });
		Pixmap pixmap = None;
		probe("a pixmap made on a live window is freed twice", BadPixmap,
			[&] { pixmap = XCreatePixmap(display, window, 8, 8, drawing.depth); XFreePixmap(display, pixmap); },
			[&] { XFreePixmap(display, pixmap); });
		Picture picture = None;
		probe("a picture of a live window is freed twice", renderError + BadPicture,
			[&] { picture = XRenderCreatePicture(display, window, drawing.format, 0, nullptr); XRenderFreePicture(display, picture); },
			[&] { XRenderFreePicture(display, picture); });
		GC gc = nullptr;
		const Pixmap live = XCreatePixmap(display, window, 8, 8, drawing.depth);
		probe("a GC that a window never made could not have is used", BadGC,
			[&] { gc = XCreateGC(display, neverMade, 0, nullptr); },
			[&] { PutImage(display, live, gc, drawing.depth); });
		// Its destruction is read as any other; it was this client's own.
		probe("a window this client destroyed is cleared", BadWindow,
			[&] { XFreePixmap(display, live); XFreeGC(display, gc); XDestroyWindow(display, window); },
			[&] { XClearWindow(display, window); });
		return results;
	}
}
