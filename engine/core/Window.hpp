// CWindow: the main window. Its size comes from the configuration; it is created hidden and
// shown by the first frame, and serves resizing, moving, frame types, icon, cursor and
// fullscreen switching for the rest of the engine.
#pragma once
#include <atomic>
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx::platform::window
{
	struct MainWindowInfo;
}

namespace orx
{
	class CWindow final : public IOrvexWindow
	{
	public:
		CWindow();

		~CWindow() override;

		bool create() override;

		void show() override;

		const WindowState* getState() const override;

		void setTitle(const String& title) override;

		bool setIcon(const Image& image) override;

		void setCursorPos(const Point& pos) override;

		void showCursor(bool show) override;

		void setPos(const Point& pos) override;

		bool update() override;

		int32 updateTaskbar() override;

		void destroy() override;

		WindowHandle getHWND() const override;

		void requestResize() override;

		void minimize() override;

		void restore() override;

		void maximize() override;

		void setStyle(WindowType type) override;

		void resize(const Point& clientSize) override;

		bool setFullscreen(bool fullscreen, const Point& size) override;

		// The largest side a window may have; larger or non-positive sizes are refused.
		static constexpr int32 MaxSide = 16384;

	private:
		WindowHandle m_hWnd = nullptr;

		bool m_icon = false;

		WindowState m_state;

		String m_title;

		String m_className;

		uint32 m_style = 0;

		// Set by the window procedure on the primary thread, taken by update on the frame thread.
		std::atomic<bool> m_resizeRequested{ false };

		// Whether this process holds the single-instance name.
		bool m_instanceLocked = false;

		// The frame the window manager draws: top and left, as last seen.
		Point m_border;

		// Reads where the window and cursor are, and the frame around the client area.
		void readPlacement();

		void readPlacement(const platform::window::MainWindowInfo& info);

		void centering();
	};
}
