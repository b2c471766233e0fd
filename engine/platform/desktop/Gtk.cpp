// GTK start-up and its event pump.
#include "engine/platform/desktop/Gtk.hpp"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <X11/Xproto.h>
#include <X11/extensions/damageproto.h>
#include <X11/extensions/renderproto.h>
#include <X11/extensions/shmproto.h>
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
		// another client destroys (a dialog closed from outside) fails the requests GTK and cairo
		// make on it before GTK hears of the destruction, and so does everything made for drawing
		// on it: the pictures that went with it, and the GCs, pixmaps and pictures that could not
		// be made on it any more and are used and freed afterwards, whatever the kind of error.
		// So the display's requests are read as they are sent, to learn which drawable each
		// resource was made on and which windows this client destroys itself; a window whose
		// destruction the display reads, by another client's request, is gone, and so is what was
		// made on it. An error naming a gone resource is dropped; every other error still reaches
		// GDK.
		// While GDK holds a trap of its own, its handler stands in place of any other, and an
		// error of an earlier request read then ends the program. So the errors are dropped where
		// GDK's display turns them from the wire, before any handler sees them.
		using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
		using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

		struct Opcodes
		{
			int render = -1;
			int shm = -1;
			int damage = -1;
		};

		// Freed resources are remembered a while, for the errors of their last requests.
		constexpr size_t FreedKept = 1 << 14;

		// A resource and the drawable it was made on (a window's parent).
		struct Made
		{
			XID on = None;
			std::uint64_t freed = 0;	// when it was freed, in frees counted; 0 while alive
		};

		std::mutex g_resourcesMutex;
		std::unordered_map<XID, Made> g_made;
		std::deque<std::pair<XID, std::uint64_t>> g_freedOrder;
		std::uint64_t g_frees = 0;
		std::unordered_set<XID> g_gone;

		// This client's own requests that destroy windows, by serial, until their notices are read.
		struct OwnDestruction
		{
			unsigned long serial = 0;
			XID window = None;
			bool subwindowsOnly = false;
		};
		constexpr size_t OwnDestructionsKept = 1 << 12;
		std::deque<OwnDestruction> g_ownDestructions;
		Display* g_display = nullptr;
		Opcodes g_opcodes;
		WireToError g_wireToError[256] = {};
		WireToEvent g_destroyNotifyToEvent = nullptr;

		void NoteMade(const XID id, const XID on)
		{
			g_gone.erase(id);
			g_made[id] = Made{ on, 0 };
		}

		void NoteFreed(const XID id)
		{
			const auto made = g_made.find(id);
			if (made == g_made.end() || made->second.freed != 0)
			{
				return;
			}
			made->second.freed = ++g_frees;
			g_freedOrder.emplace_back(id, g_frees);
			if (g_freedOrder.size() > FreedKept)
			{
				const auto [oldest, when] = g_freedOrder.front();
				g_freedOrder.pop_front();
				const auto it = g_made.find(oldest);
				if (it != g_made.end() && it->second.freed == when)
				{
					g_made.erase(it);
				}
			}
		}

		// A window whose destruction was read, or something made on one, at any depth.
		bool IsGone(XID id)
		{
			for (int depth = 0; depth < 32 && id != None; ++depth)
			{
				if (g_gone.count(id) != 0)
				{
					return true;
				}
				const auto made = g_made.find(id);
				if (made == g_made.end())
				{
					return false;
				}
				id = made->second.on;
			}
			return false;
		}

		std::uint32_t Card32(const unsigned char* const at)
		{
			std::uint32_t value = 0;
			std::memcpy(&value, at, sizeof value);
			return value;
		}

		// The window is the ancestor or lies within it (strictly within when below), by the
		// parents this client made its windows with.
		bool IsWithin(XID window, const XID ancestor, const bool below)
		{
			for (int depth = 0; depth < 32 && window != None; ++depth)
			{
				if (window == ancestor && (!below || depth > 0))
				{
					return true;
				}
				const auto made = g_made.find(window);
				if (made == g_made.end())
				{
					return false;
				}
				window = made->second.on;
			}
			return false;
		}

		// A destruction notice of a request of this client's own (the notice carries the serial of
		// the request the server was serving).
		bool IsOwnDestruction(const XID window, const unsigned long serial)
		{
			while (!g_ownDestructions.empty() && g_ownDestructions.front().serial < serial)
			{
				g_ownDestructions.pop_front();
			}
			for (const OwnDestruction& own : g_ownDestructions)
			{
				if (own.serial == serial && IsWithin(window, own.window, own.subwindowsOnly))
				{
					return true;
				}
			}
			return false;
		}

		// One request as sent (in the client's byte order, the header whole) with its serial: the
		// resource it makes on a drawable, the one it frees, the windows it destroys.
		void ReadRequest(const unsigned char* const request, const size_t length, const unsigned long serial)
		{
			if (length < 8)
			{
				return;
			}
			const int major = request[0];
			const int minor = request[1];
			const XID id = Card32(request + 4);
			if (major == X_DestroyWindow || major == X_DestroySubwindows)
			{
				g_ownDestructions.push_back({ serial, id, major == X_DestroySubwindows });
				if (g_ownDestructions.size() > OwnDestructionsKept)
				{
					g_ownDestructions.pop_front();
				}
			}
			if (length < 12)
			{
				if (major == X_DestroyWindow || major == X_FreePixmap || major == X_FreeGC)
				{
					NoteFreed(id);
				}
				return;
			}
			const XID drawable = Card32(request + 8);
			if (major == X_CreateWindow || major == X_CreatePixmap || major == X_CreateGC
				|| (major == g_opcodes.render && minor == X_RenderCreatePicture)
				|| (major == g_opcodes.shm && minor == X_ShmCreatePixmap)
				|| (major == g_opcodes.damage && minor == X_DamageCreate))
			{
				NoteMade(id, drawable);
			}
			else if (major == X_DestroyWindow || major == X_FreePixmap || major == X_FreeGC
				|| (major == g_opcodes.render && minor == X_RenderFreePicture)
				|| (major == g_opcodes.damage && minor == X_DamageDestroy))
			{
				NoteFreed(id);
			}
		}

		// Xlib's output buffer holds whole requests; what follows it in the same write is the
		// data of its last request.
		void ReadSentRequests(Display* const display, XExtCodes*, const char* const data, const long size)
		{
			if (display != g_display || data != display->buffer || size <= 0)
			{
				return;
			}
			const auto* const bytes = reinterpret_cast<const unsigned char*>(data);
			const size_t end = static_cast<size_t>(size);
			const auto lengthAt = [&](const size_t at) {
				std::uint16_t units = 0;
				std::memcpy(&units, bytes + at + 2, sizeof units);
				size_t length = static_cast<size_t>(units) * 4;
				if (length == 0 && at + 8 <= end)
				{
					length = static_cast<size_t>(Card32(bytes + at + 4)) * 4;	// a big request
				}
				return length;
			};
			// The last request in the buffer has the display's latest serial.
			unsigned long count = 0;
			for (size_t at = 0; at + 4 <= end;)
			{
				const size_t length = lengthAt(at);
				if (length < 4)
				{
					return;
				}
				++count;
				at += length;
			}
			unsigned long serial = display->request - count;
			const std::lock_guard lock(g_resourcesMutex);
			for (size_t at = 0; at + 4 <= end;)
			{
				const size_t length = lengthAt(at);
				ReadRequest(bytes + at, (std::min)(length, end - at), ++serial);
				at += length;
			}
		}

		Bool NoteDestroyedWindows(Display* const display, XEvent* const host, xEvent* const wire)
		{
			if (g_destroyNotifyToEvent && !g_destroyNotifyToEvent(display, host, wire))
			{
				return False;
			}
			if (host->type == DestroyNotify)
			{
				const std::lock_guard lock(g_resourcesMutex);
				const XID window = host->xdestroywindow.window;
				if (IsOwnDestruction(window, host->xdestroywindow.serial))
				{
					NoteFreed(window);	// the windows within it go with it
				}
				else
				{
					g_gone.insert(window);
				}
			}
			return True;
		}

		Bool PassErrorsOnGoneResources(Display* const display, XErrorEvent* const host, xError* const wire)
		{
			const WireToError next = g_wireToError[wire->errorCode];
			if (next && !next(display, host, wire))
			{
				return False;
			}
			const std::lock_guard lock(g_resourcesMutex);
			if (!IsGone(host->resourceid))
			{
				return True;
			}
			// Kept for good: cairo may go on using a GC that could not be made.
			g_gone.insert(host->resourceid);
			return False;
		}

		void FilterErrorsOnGoneResources(Display* const display)
		{
			int event = 0;
			int error = 0;
			XQueryExtension(display, "RENDER", &g_opcodes.render, &event, &error);
			XQueryExtension(display, "MIT-SHM", &g_opcodes.shm, &event, &error);
			XQueryExtension(display, "DAMAGE", &g_opcodes.damage, &event, &error);
			g_display = display;
			XExtCodes* const codes = XAddExtension(display);
			if (!codes)
			{
				return;
			}
			XESetBeforeFlush(display, codes->extension, &ReadSentRequests);
			g_destroyNotifyToEvent = XESetWireToEvent(display, DestroyNotify, &NoteDestroyedWindows);
			for (int code = 1; code < 256; ++code)
			{
				g_wireToError[code] = XESetWireToError(display, code, &PassErrorsOnGoneResources);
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
					FilterErrorsOnGoneResources(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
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
