// CWindow: the main window over the platform window layer.
#include "engine/core/Window.hpp"
#include <thread>
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/Rect.hpp"
#include "engine/core/Config.hpp"
#include "engine/core/MainWindowProc.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/time/Clock.hpp"
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/InstanceLock.hpp"
#include "engine/platform/window/MainWindow.hpp"
#include "engine/platform/window/Video.hpp"

namespace orx
{
	namespace
	{
		// Keeps m_state as the engine's picture of the main window while the platform layer does
		// the work. create makes the window and fills the state; later update re-reads placement,
		// focus and cursor, and carries out the resize that another thread may have flagged in
		// m_resizeRequested. Positions in the state are outer corners, frame included, while the
		// platform moves the client area, so m_border converts between the two. Moves and style
		// changes are ignored in fullscreen, which makes the order of state writes matter when the
		// mode changes.
		constexpr uint32 NoFrameStyle = 0x96020000;
		constexpr uint32 FixedStyle = 0x16CA0000;
		constexpr uint32 SizeableStyle = 0x16CF0000;
		constexpr uint32 HiddenFixedStyle = 0x06CA0000;
		// Among the styles here only NoFrameStyle has this bit, so setStyle takes a clear bit to
		// mean that a frame is wanted.
		constexpr uint32 PopupBit = 0x80000000;
		constexpr int32 TitleBarBit = 2;
		constexpr int32 SizeableBit = 4;
		// The smallest outer size the frame may be dragged to.
		constexpr int32 MinDragWidth = 20;
		constexpr int32 MinDragHeight = 80;

		static_assert(CWindow::MaxSide == detail::MaxWindowSide);

		bool ValidSide(const int32 side)
		{
			return 0 < side && side <= CWindow::MaxSide;
		}
	}

	// Centres the outer window in the screen less the taskbar, whose edge is 0 bottom, 1 left, 2
	// top, 3 right. On 1920x1080 with a 40 high bottom bar, a window of 816x639 goes to x = (1920
	// - 816) / 2 = 552 and y = (1080 - 40 - 639) / 2 = 200. Bars at the left or top also shift the
	// origin by their thickness.
	Point CenteredWindowPos(const WindowState& state)
	{
		const int32 edge = state.taskbarEdge;
		const int32 lossX = (edge == 1 || edge == 3) ? state.taskbarSize.x : 0;
		const int32 lossY = (edge == 0 || edge == 2) ? state.taskbarSize.y : 0;
		int32 x = (edge == 1 ? state.taskbarSize.x : 0) + (state.screenSize.x - lossX - state.windowSize.x) / 2;
		int32 y = (edge == 2 ? state.taskbarSize.y : 0) + (state.screenSize.y - lossY - state.windowSize.y) / 2;
		// A window wider than the free area gives a negative result; 0 keeps its left edge on the
		// screen.
		if (x < 0)
		{
			x = 0;
		}
		if (y < 0)
		{
			y = 0;
		}
		return { x, y };
	}

	CWindow::CWindow() = default;

	CWindow::~CWindow()
	{
		// A custom icon belongs to the SDL window and goes with it.
		platform::window::ClipCursorToMainWindow(false);
		if (m_instanceLocked)
		{
			platform::window::ReleaseInstanceLock();
		}
		// destroy does not clear the handle, so the procedure is detached here whether or not
		// destroy ran first.
		if (m_hWnd)
		{
			platform::window::SetWindowProcedure(nullptr);
			Log(5, u"ウィンドウクラスの登録を解除しました。");
		}
	}

	bool CWindow::create()
	{
		const INIReader& ini = OrvexEngine::GetConfig()->getINIReader();
		// Sizes out of range have been logged and replaced by the defaults.
		const Point size = detail::ConfigWindowSize(ini);
		const int32 width = size.x;
		const int32 height = size.y;
		const bool fullscreen = ini.getOr<bool>(u"Window.bFullscreen", false);
		m_state.clientSize = { width, height };

		m_className = platform::text::FromUTF8(platform::window::ProgramFilePath());
		// The lock is named after the program's path. Failing to get it only logs a warning: a
		// second instance still starts, and m_instanceLocked stops it from releasing a lock it
		// does not hold.
		m_instanceLocked = platform::window::AcquireInstanceLock(platform::text::ToUTF8(m_className));
		if (!m_instanceLocked)
		{
			Log(2, u"アプリケーションを同時起動しています。");
		}

		// Video stands for the window class: without it no window can be registered or made.
		if (!platform::window::InitVideo())
		{
			Log(0, u"ウィンドウクラスの登録に失敗しました。");
			return false;
		}
		const platform::window::ScreenRect screen = platform::window::DisplayBounds();
		m_state.screenSize = { screen.w, screen.h };
		m_state.fullscreen = fullscreen;
		m_state.windowType = static_cast<int32>(fullscreen ? WindowType::NoFrame : WindowType::Fixed);
		m_state.showCursor = true;
		m_title = u"Orvex App";
		m_style = fullscreen ? NoFrameStyle : HiddenFixedStyle;

		// The frame is the window manager's and is known only once the window exists.
		m_state.windowSize = m_state.clientSize;
		// Provisional, from the client size alone; centering corrects it at the end of create.
		m_state.windowPos = { (m_state.screenSize.x - m_state.windowSize.x) / 2, (m_state.screenSize.y - m_state.windowSize.y) / 2 };
		m_state.frameWidth = 0;
		m_state.frameHeight = 0;
		m_state.titleBarHeight = 0;

		Log(5, u"ウィンドウクラスを登録しました。");
		platform::window::SetWindowProcedure(&MainWindowProc);

		if (!platform::window::CreateMainWindow(m_title, m_state.windowPos.x, m_state.windowPos.y, width, height, fullscreen))
		{
			Log(0, u"ウィンドウの作成時にエラーが発生しました。");
			platform::window::SetWindowProcedure(nullptr);
			return false;
		}
		m_hWnd = platform::window::MainWindowHandle();
		platform::window::SetMainWindowMinimumSize(MinDragWidth, MinDragHeight);
		readPlacement();

		// centering must come last: it needs the outer size from readPlacement and the taskbar
		// fields set here.
		updateTaskbar();
		centering();
		return true;
	}

	void CWindow::show()
	{
		platform::window::ShowMainWindow();
		readPlacement();
	}

	const WindowState* CWindow::getState() const
	{
		return &m_state;
	}

	void CWindow::setTitle(const String& title)
	{
		if (title == m_title)
		{
			return;
		}
		m_title = title;
		platform::window::SetMainWindowTitle(m_title);
	}

	bool CWindow::setIcon(const Image& image)
	{
		if (!image)
		{
			return false;
		}
		// The platform call is told 32x32, so a picture of another size is scaled first.
		const Image icon = image.resized(32, 32);
		if (!icon || !platform::window::SetMainWindowIcon(reinterpret_cast<const uint8*>(icon.data()), 32, 32))
		{
			Log(0, u"アイコンの作成に失敗しました。");
			return false;
		}
		m_icon = true;
		return true;
	}

	void CWindow::setCursorPos(const Point& pos)
	{
		platform::window::WarpCursor(pos.x, pos.y);
	}

	void CWindow::showCursor(const bool show)
	{
		m_state.showCursor = show;
		// SDL hides the cursor over the client area only, which is also all of it in fullscreen.
		platform::window::SetCursorVisible(show);
	}

	// Takes the outer corner. With a border of 8 left and 31 top, a pos of (100, 100) sends the
	// client area to (108, 131).
	void CWindow::setPos(const Point& pos)
	{
		if (m_state.fullscreen || pos == m_state.windowPos)
		{
			return;
		}
		m_state.windowPos = pos;
		platform::window::MoveMainWindow(pos.x + m_border.x, pos.y + m_border.y);
	}

	void CWindow::readPlacement()
	{
		readPlacement(platform::window::QueryMainWindow());
	}

	// Derives the outer rectangle from the client area: a client of 800x600 at (108, 131) with
	// borders 8 left, 31 top, 8 right and 8 bottom gives windowPos (100, 100) and windowSize
	// 816x639. clientSize is left alone, since it changes only together with a resize or mode
	// switch.
	void CWindow::readPlacement(const platform::window::MainWindowInfo& info)
	{
		if (!info.exists)
		{
			return;
		}
		m_border = { info.borderLeft, info.borderTop };
		m_state.minimized = info.minimized;
		m_state.maximized = info.maximized;
		m_state.focused = info.focused;
		m_state.windowPos = { info.clientX - info.borderLeft, info.clientY - info.borderTop };
		m_state.windowSize = { info.clientW + info.borderLeft + info.borderRight, info.clientH + info.borderTop + info.borderBottom };
		m_state.frameWidth = info.borderLeft;
		m_state.frameHeight = info.borderBottom;
		m_state.titleBarHeight = info.borderTop;

		const Point cursor{ info.cursorX, info.cursorY };
		const Point inClient{ cursor.x - info.clientX, cursor.y - info.clientY };
		const bool overClientArea = inClient.intersects(Rect{ 0, 0, info.clientW, info.clientH });
		// Tested against the stored clientSize, which can differ from info's size until update has
		// handled a pending resize.
		m_state.cursorInClient = info.cursorInside && inClient.intersects(Rect{ 0, 0, m_state.clientSize.x, m_state.clientSize.y });
		// Over the frame is over the window too; a position inside the client area that SDL
		// does not confirm is a stale one.
		m_state.cursorOverWindow = m_state.cursorInClient
			|| (!overClientArea && cursor.intersects(Rect{ m_state.windowPos.x, m_state.windowPos.y, m_state.windowSize.x, m_state.windowSize.y }));
	}

	bool CWindow::update()
	{
		// A window that no longer exists counts as success, so update does not end the frame loop
		// on that account.
		const platform::window::MainWindowInfo info = platform::window::QueryMainWindow();
		if (!info.exists)
		{
			return true;
		}
		readPlacement(info);

		// Reads and clears the flag in one step, so a request raised by the other thread after
		// this point is kept for the next update.
		m_state.resizeRequested = m_resizeRequested.exchange(false);
		if (!m_state.resizeRequested)
		{
			return true;
		}
		m_state.resizeRequested = false;
		// The request has already been consumed, so one that arrives in fullscreen is dropped.
		if (m_state.fullscreen)
		{
			return true;
		}
		// The client area is what remains of the window rectangle inside the frame.
		m_state.clientSize = { info.clientW, info.clientH };
		if (!OrvexEngine::GetGraphics()->ResizeBuffer(m_state.clientSize.x, m_state.clientSize.y))
		{
			Log(0, u"Engine::GetGraphics()->ResizeBuffer");
			return false;
		}
		return true;
	}

	int32 CWindow::updateTaskbar()
	{
		// The taskbar is whatever strip of the screen the work area leaves out.
		const platform::window::ScreenRect screen = platform::window::DisplayBounds();
		const platform::window::ScreenRect work = platform::window::DisplayWorkArea();
		// Starts as a strip of zero height at the bottom. If no work area is reported, or it
		// covers the whole screen, the edge becomes 0 and centering subtracts nothing.
		int32 left = 0, top = screen.h, right = screen.w, bottom = screen.h;
		if (work.w > 0 && work.h > 0)
		{
			// Made relative to the display's origin: for a display starting at x = 1920 with its
			// work area at 1980, the left strip is 60 wide.
			const int32 workRight = work.x + work.w - screen.x;
			const int32 workBottom = work.y + work.h - screen.y;
			// The first side that matches wins, in the order top, bottom, left, right, so only one
			// strip is recorded.
			if (work.y > screen.y)
			{
				left = 0; top = 0; right = screen.w; bottom = work.y - screen.y;
			}
			else if (workBottom < screen.h)
			{
				left = 0; top = workBottom; right = screen.w; bottom = screen.h;
			}
			else if (work.x > screen.x)
			{
				left = 0; top = 0; right = work.x - screen.x; bottom = screen.h;
			}
			else if (workRight < screen.w)
			{
				left = workRight; top = 0; right = screen.w; bottom = screen.h;
			}
		}
		m_state.taskbarPos = { left, top };
		m_state.taskbarSize = { right - left, bottom - top };
		// A strip narrower than the screen stands at the left or right; a full-width one lies at
		// the top or bottom. This relies on screenSize, which create sets before calling.
		if (m_state.taskbarSize.x < m_state.screenSize.x)
		{
			m_state.taskbarEdge = (left <= 0) ? 1 : 3;
		}
		else
		{
			m_state.taskbarEdge = (top <= 0) ? 2 : 0;
		}
		return m_state.taskbarEdge;
	}

	void CWindow::destroy()
	{
		if (!platform::window::CloseMainWindow())
		{
			Log(1, u"ウィンドウの破棄に失敗しました。");
		}
	}

	WindowHandle CWindow::getHWND() const
	{
		return m_hWnd;
	}

	// Only raises the flag, so the window procedure's thread never touches the graphics buffer;
	// update resizes it on the frame thread.
	void CWindow::requestResize()
	{
		m_resizeRequested.store(true);
	}

	void CWindow::minimize()
	{
		if (!m_state.fullscreen)
		{
			platform::window::MinimizeMainWindow();
		}
	}

	void CWindow::restore()
	{
		if (!m_state.fullscreen)
		{
			platform::window::RestoreMainWindow();
		}
	}

	void CWindow::maximize()
	{
		if (!m_state.fullscreen && (m_state.windowType & SizeableBit))
		{
			platform::window::MaximizeMainWindow();
		}
		else
		{
			LogOnce(1, 0, u"ウィンドウを最大化するには、ウィドウタイプが WindowType::Sizeable でなければいけません。");
		}
	}

	void CWindow::setStyle(const WindowType type)
	{
		const int32 value = static_cast<int32>(type);
		if (value == m_state.windowType || m_state.fullscreen)
		{
			return;
		}
		// Brings maximized, windowPos and the taskbar fields up to date before they are used
		// below.
		update();
		updateTaskbar();
		if (m_state.maximized)
		{
			platform::window::RestoreMainWindow();
			// The restore may take effect late, so this polls for up to 20 x 40 = 800 ms and then
			// goes on regardless.
			for (int i = 0; i < 20; ++i)
			{
				platform::time::SleepMilliseconds(40);
				if (!platform::window::QueryMainWindow().maximized)
				{
					break;
				}
			}
		}
		// Saved now because readPlacement overwrites windowPos once the frame has changed.
		const Point previousPos = m_state.windowPos;
		switch (type)
		{
		case WindowType::NoFrame: m_style = NoFrameStyle; break;
		case WindowType::Fixed: m_style = FixedStyle; break;
		case WindowType::Sizeable: m_style = SizeableStyle; break;
		default: break;
		}
		platform::window::ShowMainWindowNormal();
		platform::window::SetMainWindowFrame((m_style & PopupBit) == 0, m_style == SizeableStyle);
		m_state.windowType = value;

		// The client area keeps its size; the frame around it follows the new type.
		readPlacement();
		// Uses the border just re-read, so the outer corner returns to its old place even though
		// the frame around the client area is different.
		platform::window::MoveMainWindow(previousPos.x + m_border.x, previousPos.y + m_border.y);
		platform::time::SleepMilliseconds(250);
		update();
	}

	void CWindow::resize(const Point& clientSize)
	{
		if (m_state.fullscreen)
		{
			Log(1, u"フルスクリーンモードでは解像度を変更できません。");
			return;
		}
		if (clientSize == m_state.clientSize)
		{
			return;
		}
		if (!ValidSide(clientSize.x) || !ValidSide(clientSize.y))
		{
			Log(1, Format(u"ウィンドウサイズ ", clientSize.x, u"x", clientSize.y, u" には変更できません。"));
			return;
		}
		// The frame is the difference between the old outer and client sizes, so this must precede
		// the clientSize assignment. With 816x639 around 800x600, a request for 1280x720 gives
		// 1296x759, which centering then uses.
		m_state.windowSize = { clientSize.x + (m_state.windowSize.x - m_state.clientSize.x), clientSize.y + (m_state.windowSize.y - m_state.clientSize.y) };
		m_state.clientSize = clientSize;
		platform::window::ResizeMainWindow(clientSize.x, clientSize.y);
		centering();
	}

	bool CWindow::setFullscreen(const bool fullscreen, const Point& size)
	{
		if (fullscreen == m_state.fullscreen && size == m_state.clientSize)
		{
			return true;
		}
		const std::vector<Point> resolutions = OrvexEngine::GetGraphics()->getFullscreenResolutions();
		// A display that reports no real mode (0 x 0) offers nothing to switch to.
		bool supported = false;
		// The list is checked in both directions, so a windowed target must also be one of the
		// fullscreen resolutions; an empty list refuses each change.
		for (const Point& resolution : resolutions)
		{
			supported = supported || (resolution == size && ValidSide(size.x) && ValidSide(size.y));
		}
		if (!supported)
		{
			Log(1, Format(u"スクリーンモードの切り替えに対応していない解像度です。: ", size.x, u"x", size.y));
			return false;
		}
		OrvexEngine::GetNotifier()->post(static_cast<int32>(NotifierRequest::CloseSplash));
		platform::window::ShowMainWindow();
		platform::time::SleepMilliseconds(150);
		// On failure m_state is still untouched and goes on describing the old mode.
		if (!OrvexEngine::GetGraphics()->changeScreenMode(fullscreen, size.x, size.y))
		{
			Log(0, u"OrvexEngine::GetGraphics()->changeScreenMode()");
			return false;
		}
		const bool wasFullscreen = m_state.fullscreen;
		// Must be written before the calls below: setStyle and centering return at once while it
		// is true.
		m_state.fullscreen = fullscreen;
		m_state.clientSize = size;
		if (fullscreen)
		{
			if (!platform::window::ClipCursorToMainWindow(true))
			{
				Log(1, u"ClipCursor failed");
			}
		}
		else if (wasFullscreen)
		{
			platform::window::ClipCursorToMainWindow(false);
			// Entering fullscreen leaves windowType as it was, so this returns early for a window
			// that was Fixed before. It has work to do when, for example, the program started in
			// fullscreen as NoFrame; the update and centering that follow serve both cases.
			setStyle(WindowType::Fixed);
			update();
			centering();
			platform::window::SetDefaultMainWindowIcon();
			m_icon = false;
		}
		else
		{
			update();
			centering();
		}
		return true;
	}

	void CWindow::centering()
	{
		if (m_state.fullscreen)
		{
			return;
		}
		// Goes through setPos, so a window already in the centre is not moved.
		setPos(CenteredWindowPos(m_state));
	}

	template <>
	IOrvexWindow* createComponent<IOrvexWindow>()
	{
		return new CWindow();
	}
}
