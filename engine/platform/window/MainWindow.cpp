// The main window over SDL. Every call that touches SDL runs on the primary thread.
#include "engine/platform/window/MainWindow.hpp"
#include <SDL.h>
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/CallQueue.hpp"
#include "engine/platform/window/DefaultIcon.hpp"
#include "engine/platform/window/Events.hpp"

namespace orx::platform::window
{
	namespace
	{
		// Written on the primary thread only; the handle is read by others once created.
		SDL_Window* g_window = nullptr;
		// True once CloseMainWindow has run while the SDL window object still exists, so a
		// non-null g_window alone does not mean the window is in use. Creating or releasing a
		// window resets it.
		bool g_closed = false;

		// Runs function with the window on the primary thread. When there is no window, function
		// is skipped without an error, so each caller's result keeps the value it was initialised
		// with: false, an empty title or a default MainWindowInfo.
		template <class Function>
		void OnPrimary(Function&& function)
		{
			detail::RunOnPrimary([&] {
				if (g_window)
				{
					function(g_window);
				}
			});
		}
	}

	bool CreateMainWindow(const std::u16string& title, const std::int32_t clientX, const std::int32_t clientY,
		const std::int32_t width, const std::int32_t height, const bool fullscreen)
	{
		bool created = false;
		detail::RunOnPrimary([&] {
			// Returning here leaves created false and any earlier window untouched.
			if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
			{
				return;
			}
			// One main window per process: a new one means the engine was started again.
			detail::ReleaseMainWindow();
			// The GPU layer makes its context on this window: the attributes must precede creation.
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
			SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
			Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
			// A windowed start stays hidden until ShowMainWindow or ShowMainWindowNormal is
			// called.
			flags |= fullscreen ? (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
			const std::string utf8 = text::ToUTF8(title);
			g_window = SDL_CreateWindow(utf8.c_str(), clientX, clientY, width, height, flags);
			// The earlier window is already destroyed by now, so after a failure MainWindowHandle
			// gives nullptr.
			if (!g_window)
			{
				return;
			}
			g_closed = false;
			created = true;
			SDL_Surface* icon = detail::CreateDefaultIcon();
			if (icon)
			{
				SDL_SetWindowIcon(g_window, icon);
				// SDL keeps its own copy of the icon, so the surface is released here in either
				// case.
				SDL_FreeSurface(icon);
			}
		});
		return created;
	}

	void* MainWindowHandle()
	{
		return g_window;
	}

	std::uint32_t MainWindowID()
	{
		return g_window ? SDL_GetWindowID(g_window) : 0;
	}

	// Only the first call on a window hides it and returns true; later calls find g_closed set and
	// return false. The SDL object stays, so a GL context made on it remains usable.
	bool CloseMainWindow()
	{
		bool closed = false;
		OnPrimary([&](SDL_Window* window) {
			if (!g_closed)
			{
				SDL_HideWindow(window);
				// Set before Destroy is sent, so a window procedure that calls CloseMainWindow
				// again while handling the message gets false and no second Destroy follows.
				g_closed = true;
				closed = true;
				WindowMessage message;
				message.type = MessageType::Destroy;
				detail::SendToProcedure(message);
			}
		});
		return closed;
	}

	MainWindowInfo QueryMainWindow()
	{
		MainWindowInfo info;
		OnPrimary([&](SDL_Window* window) {
			// After CloseMainWindow this is false although the fields below are still filled in
			// from the hidden window. Without a window the lambda does not run and the defaults
			// stand.
			info.exists = !g_closed;
			SDL_GetWindowPosition(window, &info.clientX, &info.clientY);
			SDL_GetWindowSize(window, &info.clientW, &info.clientH);
			int top = 0, left = 0, bottom = 0, right = 0;
			// Where SDL cannot tell the frame sizes, the borders keep their default of 0.
			if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0)
			{
				info.borderTop = top;
				info.borderLeft = left;
				info.borderBottom = bottom;
				info.borderRight = right;
			}
			const Uint32 flags = SDL_GetWindowFlags(window);
			info.visible = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
			info.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
			info.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
			info.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
			// Inside the window SDL's own tracking is exact; outside it the global position
			// comes from the window system and may lag behind.
			info.cursorInside = SDL_GetMouseFocus() == window;
			if (info.cursorInside)
			{
				int x = 0, y = 0;
				SDL_GetMouseState(&x, &y);
				// SDL gives the position relative to the client area, so the origin is added: with
				// the client area at x = 100 and the cursor 20 pixels into it, cursorX is 120.
				info.cursorX = info.clientX + x;
				info.cursorY = info.clientY + y;
			}
			else
			{
				SDL_GetGlobalMouseState(&info.cursorX, &info.cursorY);
			}
		});
		return info;
	}

	void ShowMainWindow()
	{
		OnPrimary([](SDL_Window* window) {
			// A closed window must not reappear, so showing it is refused while g_closed is set.
			if (!g_closed)
			{
				SDL_ShowWindow(window);
				SDL_RaiseWindow(window);
			}
		});
	}

	void ShowMainWindowNormal()
	{
		OnPrimary([](SDL_Window* window) {
			if (!g_closed)
			{
				SDL_ShowWindow(window);
				SDL_RestoreWindow(window);
				SDL_RaiseWindow(window);
			}
		});
	}

	void SetMainWindowTitle(const std::u16string& title)
	{
		// The converted text lives in this frame, and the lambda borrows it by reference until the
		// call on the primary thread has finished.
		const std::string utf8 = text::ToUTF8(title);
		OnPrimary([&](SDL_Window* window) { SDL_SetWindowTitle(window, utf8.c_str()); });
	}

	std::u16string MainWindowTitle()
	{
		std::u16string title;
		OnPrimary([&](SDL_Window* window) { title = text::FromUTF8(SDL_GetWindowTitle(window)); });
		return title;
	}

	void MoveMainWindow(const std::int32_t clientX, const std::int32_t clientY)
	{
		OnPrimary([&](SDL_Window* window) { SDL_SetWindowPosition(window, clientX, clientY); });
	}

	void ResizeMainWindow(const std::int32_t width, const std::int32_t height)
	{
		OnPrimary([&](SDL_Window* window) { SDL_SetWindowSize(window, width, height); });
	}

	void SetMainWindowFrame(const bool bordered, const bool resizable)
	{
		OnPrimary([&](SDL_Window* window) {
			SDL_SetWindowBordered(window, bordered ? SDL_TRUE : SDL_FALSE);
			SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
		});
	}

	void SetMainWindowMinimumSize(const std::int32_t width, const std::int32_t height)
	{
		OnPrimary([&](SDL_Window* window) { SDL_SetWindowMinimumSize(window, width, height); });
	}

	void MinimizeMainWindow()
	{
		OnPrimary([](SDL_Window* window) { SDL_MinimizeWindow(window); });
	}

	void RestoreMainWindow()
	{
		OnPrimary([](SDL_Window* window) { SDL_RestoreWindow(window); });
	}

	void MaximizeMainWindow()
	{
		OnPrimary([](SDL_Window* window) { SDL_MaximizeWindow(window); });
	}

	// Both directions report through ok, which stays false without a window. Entering fullscreen
	// needs a mode of exactly the requested size on display 0; leaving it needs none.
	bool SetMainWindowFullscreen(const bool fullscreen, const std::int32_t width, const std::int32_t height)
	{
		bool ok = false;
		OnPrimary([&](SDL_Window* window) {
			if (fullscreen)
			{
				// Pixel format and refresh rate stay 0, which SDL takes as the desktop mode's
				// values.
				SDL_DisplayMode wanted{};
				wanted.w = width;
				wanted.h = height;
				SDL_DisplayMode closest{};
				// SDL may offer a larger mode than asked for, so the size is compared again: a
				// request for 1000x700 answered with 1024x768 is refused, and the window is left
				// as it was.
				if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != width || closest.h != height)
				{
					// Finding only a larger mode is no error to SDL, so the reason is set here for
					// LastVideoError to return.
					SDL_SetError("no display mode of %dx%d", width, height);
					return;
				}
				SDL_SetWindowSize(window, width, height);
				// The mode has to be chosen before the switch, because exclusive fullscreen uses
				// the window's display mode. If choosing it fails, the switch is not tried.
				ok = SDL_SetWindowDisplayMode(window, &closest) == 0
					&& SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
			}
			else
			{
				ok = SDL_SetWindowFullscreen(window, 0) == 0;
				// The size is applied only once the window has left fullscreen; if SDL refuses to
				// leave, it is not touched.
				if (ok)
				{
					SDL_SetWindowSize(window, width, height);
				}
			}
		});
		return ok;
	}

	bool SetMainWindowIcon(const std::uint8_t* rgba, const std::int32_t width, const std::int32_t height)
	{
		bool ok = false;
		OnPrimary([&](SDL_Window* window) {
			// The surface borrows the caller's pixels instead of copying them, and freeing it
			// leaves them alone. Rows must be packed without padding: a 32-pixel-wide icon has 128
			// bytes a row, and rgba must hold width * height * 4 bytes.
			SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba),
				width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
			if (surface)
			{
				SDL_SetWindowIcon(window, surface);
				SDL_FreeSurface(surface);
				// SDL_SetWindowIcon returns nothing, so true means only that the surface could be
				// made.
				ok = true;
			}
		});
		return ok;
	}

	void SetDefaultMainWindowIcon()
	{
		OnPrimary([](SDL_Window* window) {
			SDL_Surface* icon = detail::CreateDefaultIcon();
			if (icon)
			{
				SDL_SetWindowIcon(window, icon);
				SDL_FreeSurface(icon);
			}
		});
	}

	void SetCursorVisible(const bool visible)
	{
		// The cursor setting is not tied to a window, so this needs only started video and works
		// before the main window exists.
		detail::RunOnPrimary([&] {
			if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
			{
				SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
			}
		});
	}

	void WarpCursor(const std::int32_t x, const std::int32_t y)
	{
		OnPrimary([&](SDL_Window* window) { SDL_WarpMouseInWindow(window, x, y); });
	}

	void CaptureMouse(const bool capture)
	{
		detail::RunOnPrimary([&] {
			if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
			{
				SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
			}
		});
	}

	bool ClipCursorToMainWindow(const bool clip)
	{
		bool ok = false;
		OnPrimary([&](SDL_Window* window) {
			SDL_SetWindowMouseGrab(window, clip ? SDL_TRUE : SDL_FALSE);
			// Freeing the cursor counts as success whenever there is a window, while a grab is
			// confirmed by reading the state back from SDL.
			ok = !clip || SDL_GetWindowMouseGrab(window) == SDL_TRUE;
		});
		return ok;
	}

	namespace detail
	{
		// Works on the window directly instead of going through RunOnPrimary: ShutdownVideo calls
		// it after ClearPrimaryThread, so the caller must already be on the primary thread. It
		// sends no Destroy message and does nothing harmful when there is no window.
		void ReleaseMainWindow()
		{
			if (g_window)
			{
				SDL_DestroyWindow(g_window);
				g_window = nullptr;
			}
			g_closed = false;
		}
	}
}
