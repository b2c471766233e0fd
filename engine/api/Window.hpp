// Window: the main window's state, title, cursor, size and position.
#pragma once
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx::Window
{
	// The window's state record (a default one when the engine is not running).
	const WindowState& GetState();

	// The client area's size.
	Point Size();

	int32 Width();

	int32 Height();

	bool IsFullscreen();

	bool IsWindowed();

	bool IsMaximized();

	bool IsFocused();

	bool HasTitleBar();

	bool IsSizeable();

	void SetTitle(const String& title);

	// Hides the cursor over the client area (everywhere in fullscreen) while false.
	void ShowCursor(bool show);

	// Sets the client area's size and centres the window again.
	void Resize(const Point& size);

	void Resize(int32 width, int32 height);

	// Moves the window's top-left corner (frame included).
	void SetPos(const Point& pos);

	void SetPos(int32 x, int32 y);

	// Centres the window in the screen less the taskbar; nothing in fullscreen.
	void Centering();
}
