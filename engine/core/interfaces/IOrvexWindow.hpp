// IOrvexWindow: the component interface for the main window, its frame type and its state record.
#pragma once
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class Image;

	// The frame type, a bit set: 2 has a title bar, 4 resizable.
	enum class WindowType : int32
	{
		NoFrame = 1,
		Fixed = 3,
		Sizeable = 7,
	};

	// The record the rest of the engine reads; written by the thread that builds frames.
	struct WindowState
	{
		Point clientSize;
		Point windowSize;
		Point screenSize;
		Point windowPos;
		int32 frameWidth = 0;
		int32 frameHeight = 0;
		int32 titleBarHeight = 0;
		Point taskbarPos;
		Point taskbarSize;
		// 0 bottom, 1 left, 2 top, 3 right.
		int32 taskbarEdge = 0;
		int32 windowType = static_cast<int32>(WindowType::Fixed);
		bool fullscreen = false;
		bool showCursor = true;
		bool cursorInClient = false;
		bool cursorOverWindow = false;
		bool minimized = false;
		bool maximized = false;
		bool focused = false;
		bool resizeRequested = false;
	};

	// The top-left corner that centres the window in the screen less the taskbar; (0, 0) at most
	// to the left and top.
	Point CenteredWindowPos(const WindowState& state);

	// The native window, an SDL_Window* owned by the platform layer.
	using WindowHandle = void*;

	class IOrvexWindow
	{
	public:
		virtual ~IOrvexWindow() = default;

		// Creates the main window hidden (visible in fullscreen); false when it could not be made.
		virtual bool create() = 0;

		virtual void show() = 0;

		virtual const WindowState* getState() const = 0;

		virtual void setTitle(const String& title) = 0;

		virtual bool setIcon(const Image& image) = 0;

		// Moves the cursor to a point in client coordinates.
		virtual void setCursorPos(const Point& pos) = 0;

		virtual void showCursor(bool show) = 0;

		// Moves the outer window's top-left corner; ignored in fullscreen.
		virtual void setPos(const Point& pos) = 0;

		// Once per frame: reads placement, focus, position and cursor, and serves a resize request.
		virtual bool update() = 0;

		// Reads where the taskbar is; returns taskbarEdge.
		virtual int32 updateTaskbar() = 0;

		virtual void destroy() = 0;

		virtual WindowHandle getHWND() const = 0;

		// Called by the window procedure when the client area changed size.
		virtual void requestResize() = 0;

		virtual void minimize() = 0;

		virtual void restore() = 0;

		virtual void maximize() = 0;

		virtual void setStyle(WindowType type) = 0;

		virtual void resize(const Point& clientSize) = 0;

		virtual bool setFullscreen(bool fullscreen, const Point& size) = 0;
	};

	template <>
	IOrvexWindow* createComponent<IOrvexWindow>();
}
