// IOrvexWindow: the component interface for the main window.
#pragma once
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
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

		// Once per frame: reads placement, focus, position and cursor, and serves a resize request.
		virtual bool update() = 0;

		virtual void destroy() = 0;

		virtual WindowHandle getHWND() const = 0;
	};

	template <>
	IOrvexWindow* createComponent<IOrvexWindow>();
}
