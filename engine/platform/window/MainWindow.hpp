// The main window: one SDL window made for an OpenGL 3.3 core context, created and changed on
// the primary thread. Calls from other threads wait while the primary thread runs them.
#pragma once
#include <cstdint>
#include <string>

namespace orx::platform::window
{
	// Where the window is and what state it is in. Positions are screen coordinates.
	struct MainWindowInfo
	{
		bool exists = false;
		// Client area: top-left on the screen and size.
		std::int32_t clientX = 0;
		std::int32_t clientY = 0;
		std::int32_t clientW = 0;
		std::int32_t clientH = 0;
		// Frame drawn around the client area by the window manager (0 without one).
		std::int32_t borderTop = 0;
		std::int32_t borderLeft = 0;
		std::int32_t borderBottom = 0;
		std::int32_t borderRight = 0;
		bool visible = false;
		bool minimized = false;
		bool maximized = false;
		bool focused = false;
		// The cursor is over the client area (SDL's mouse focus is this window).
		bool cursorInside = false;
		// The cursor on the screen.
		std::int32_t cursorX = 0;
		std::int32_t cursorY = 0;
	};

	// Creates the hidden (or, fullscreen, visible) main window with its client size, replacing
	// any earlier one; false when it could not be made (LastVideoError says why). Video must be
	// started.
	bool CreateMainWindow(const std::u16string& title, std::int32_t clientX, std::int32_t clientY,
		std::int32_t width, std::int32_t height, bool fullscreen);

	// The SDL_Window*, or nullptr. Alive until ShutdownVideo, so a GL context on it outlives the
	// engine's components.
	void* MainWindowHandle();

	// SDL's id of the main window, 0 when there is none.
	std::uint32_t MainWindowID();

	// Hides the window for good; the object itself goes at ShutdownVideo. False when there was none.
	bool CloseMainWindow();

	MainWindowInfo QueryMainWindow();

	void ShowMainWindow();

	// Shows the window as ShowMainWindow does, restored from minimised or maximised.
	void ShowMainWindowNormal();

	void SetMainWindowTitle(const std::u16string& title);

	std::u16string MainWindowTitle();

	// Moves the client area's top-left corner.
	void MoveMainWindow(std::int32_t clientX, std::int32_t clientY);

	void ResizeMainWindow(std::int32_t width, std::int32_t height);

	void SetMainWindowFrame(bool bordered, bool resizable);

	void SetMainWindowMinimumSize(std::int32_t width, std::int32_t height);

	void MinimizeMainWindow();

	void RestoreMainWindow();

	void MaximizeMainWindow();

	// Switches to exclusive fullscreen with a display mode of the size, or back to a window of
	// the size; false when SDL refuses.
	bool SetMainWindowFullscreen(bool fullscreen, std::int32_t width, std::int32_t height);

	// A 32-bit RGBA picture, rows from the top.
	bool SetMainWindowIcon(const std::uint8_t* rgba, std::int32_t width, std::int32_t height);

	// Sets the built-in engine icon.
	void SetDefaultMainWindowIcon();

	// Hides the cursor over the client area while false.
	void SetCursorVisible(bool visible);

	// Moves the cursor to a point of the client area.
	void WarpCursor(std::int32_t x, std::int32_t y);

	// Keeps mouse events coming while a button is held outside the window.
	void CaptureMouse(bool capture);

	// Confines the cursor to the client area, or frees it.
	bool ClipCursorToMainWindow(bool clip);

	namespace detail
	{
		// Primary thread, at ShutdownVideo.
		void ReleaseMainWindow();
	}
}
