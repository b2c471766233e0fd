// The main window on a private X server inside this process: frame types and the fullscreen
// round trip, which SDL's offscreen driver cannot show.
#include <cstdio>
#include <dlfcn.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>
#include "engine/api/Key.hpp"
#include "engine/api/Mouse.hpp"
#include "engine/api/System.hpp"
#include "engine/api/Window.hpp"
#include "StartedWindow.hpp"
#include "base/WaitFor.hpp"
#include "XServer.hpp"
// Last: X11 headers define macros that clash with engine names.
#include <SDL_syswm.h>

using namespace orx;

namespace
{
	// Runs the started engine on its own X server. The environment variables that select the
	// driver and display are process-wide, so they are changed before the engine starts and put
	// back after it has gone.
	class X11Window : public test::StartedWindow
	{
	protected:
		// SDL reads both variables when video starts, so the server must be running and the
		// variables set before the base class starts the engine.
		void SetUp() override
		{
			m_server = std::make_unique<test::XServer>();
			// A failed assertion here leaves SetUp and skips the test body, but TearDown still
			// runs.
			ASSERT_TRUE(m_server->running()) << "Xvfb did not start";
			// The value is copied into a string because the pointer from getenv may become invalid
			// once setenv changes the variable.
			m_oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
			::setenv("DISPLAY", m_server->display().c_str(), 1);
			::setenv("SDL_VIDEODRIVER", "x11", 1);
			StartedWindow::SetUp();
		}

		void TearDown() override
		{
			// The base class shuts video down first, while the server is still there. Stopping the
			// server earlier would break the connection SDL is using.
			StartedWindow::TearDown();
			::setenv("SDL_VIDEODRIVER", m_oldDriver.c_str(), 1);
			::unsetenv("DISPLAY");
			m_server.reset();
		}

		// Asks SDL anew on each call, so the result reflects the events pumped so far. The main
		// window must exist.
		static Uint32 Flags()
		{
			return SDL_GetWindowFlags(static_cast<SDL_Window*>(platform::window::MainWindowHandle()));
		}

		std::unique_ptr<test::XServer> m_server;
		std::string m_oldDriver;
	};
}

TEST_F(X11Window, FrameTypesChangeTheWindowFrame)
{
	ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
	ASSERT_TRUE(System::Update());
	EXPECT_EQ(Flags() & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE), 0u);

	struct Case { WindowType type; Uint32 flags; };
	// Each row starts from the type the row before it left, so the last one also checks that a
	// frame comes back after NoFrame: Fixed, Sizeable, NoFrame, Fixed.
	const Case cases[] = {
		{ WindowType::Sizeable, SDL_WINDOW_RESIZABLE },
		{ WindowType::NoFrame, SDL_WINDOW_BORDERLESS },
		{ WindowType::Fixed, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.type));
		// Read again for each row, so a small shift at one change cannot hide behind another.
		const Point before = Window::GetState().windowPos;
		OrvexEngine::GetWindow()->setStyle(c.type);
		EXPECT_EQ(Flags() & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE), c.flags);
		EXPECT_EQ(Window::GetState().windowType, static_cast<int32>(c.type));
		EXPECT_EQ(Window::Size(), Point(640, 480));
		EXPECT_EQ(Window::GetState().windowPos, before) << "the window keeps its top-left corner";
	}
}

TEST_F(X11Window, AFrameTypeChangeShowsAMinimisedWindowAgain)
{
	ASSERT_TRUE(System::Update());
	SDL_SysWMinfo wm;
	// SDL compares this version with its own to know the layout of the structure, so it must be
	// filled in before the query.
	SDL_VERSION(&wm.version);
	ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(platform::window::MainWindowHandle()), &wm));
	// Minimised as a window manager does it: the window is unmapped by another client.
	m_server->tool("/usr/bin/xdotool", { "windowunmap", "--sync", std::to_string(wm.info.x11.window) });
	// SDL updates its flags while handling X events, so the check pumps before it looks. Without
	// that, waiting on it could not see a change.
	const auto minimized = [] {
		platform::window::PumpMessages();
		return (Flags() & SDL_WINDOW_MINIMIZED) != 0;
	};
	ASSERT_TRUE(test::WaitFor(minimized));
	// The pump changes SDL's flag, but the component's own state record takes the new value in its
	// update.
	ASSERT_TRUE(OrvexEngine::GetWindow()->update());
	ASSERT_TRUE(Window::GetState().minimized);

	OrvexEngine::GetWindow()->setStyle(WindowType::Sizeable);
	EXPECT_TRUE(test::WaitFor([&] { return !minimized(); }, 10000));
	EXPECT_NE(Flags() & SDL_WINDOW_SHOWN, 0u);
	ASSERT_TRUE(OrvexEngine::GetWindow()->update());
	EXPECT_FALSE(Window::GetState().minimized);
	EXPECT_TRUE(Window::IsSizeable());
}

TEST_F(X11Window, FullscreenRoundTrip)
{
	ASSERT_TRUE(System::Update());
	const std::vector<Point> resolutions = OrvexEngine::GetGraphics()->getFullscreenResolutions();
	ASSERT_FALSE(resolutions.empty());
	// Using an offered resolution keeps the test independent of the modes the server happens to
	// have.
	const Point size = resolutions.front();
	ASSERT_GT(size.x, 0);

	ASSERT_TRUE(OrvexEngine::GetWindow()->setFullscreen(true, size)) << log();
	EXPECT_TRUE(Window::IsFullscreen());
	EXPECT_EQ(Window::Size(), size);
	EXPECT_NE(Flags() & SDL_WINDOW_FULLSCREEN, 0u);
	// In fullscreen neither size nor style change.
	Window::Resize(800, 600);
	EXPECT_EQ(Window::Size(), size);
	EXPECT_NE(log().find("フルスクリーンモードでは解像度を変更できません。"), std::string::npos);
	OrvexEngine::GetWindow()->setStyle(WindowType::Sizeable);
	// The request made in fullscreen is dropped, not kept for later: the window is Fixed again
	// after the return below.
	EXPECT_FALSE(Window::IsSizeable());
	ASSERT_TRUE(System::Update());

	// Leaving with the size already in use changes just the mode, so the flag and the frame type
	// are what is checked.
	ASSERT_TRUE(OrvexEngine::GetWindow()->setFullscreen(false, size)) << log();
	EXPECT_FALSE(Window::IsFullscreen());
	EXPECT_EQ(Flags() & SDL_WINDOW_FULLSCREEN, 0u);
	EXPECT_EQ(Window::GetState().windowType, static_cast<int32>(WindowType::Fixed));
	EXPECT_TRUE(System::Update());
}

TEST_F(X11Window, SplashIsPaintedCentredOnScreen)
{
	// The engine folder links the staged "engine/splash.png".
	ASSERT_TRUE(OrvexEngine::GetSplash()->show()) << log();
	for (int i = 0; i < 20; ++i)
	{
		OrvexEngine::GetSplash()->setAlpha(5, 255);
	}
	const std::string tree = m_server->tool("/usr/bin/xwininfo", { "-root", "-tree" });
	// The 480 x 240 picture is centred on a 1920 x 1080 screen: (1920 - 480) / 2 = 720 and (1080 -
	// 240) / 2 = 420.
	EXPECT_NE(tree.find("480x240+720+420"), std::string::npos) << tree;

	// The red sphere sits in the middle of the picture, so the screen's centre is red.
	const std::string pixel = m_server->tool("/usr/bin/convert", { "x:root[1x1+960+540]", "-depth", "8", "txt:-" });
	int r = -1, g = -1, b = -1;
	// The tool prints the pixel's channels in parentheses, so parsing starts at the first one.
	// Requiring three numbers rejects output in another form, and the output is shown on failure.
	const size_t at = pixel.find("(");
	ASSERT_NE(at, std::string::npos) << pixel;
	ASSERT_EQ(std::sscanf(pixel.c_str() + at, "(%d,%d,%d", &r, &g, &b), 3) << pixel;
	// The bounds are wide to allow for shading: (200, 60, 60) passes, while a grey such as (180,
	// 180, 180) fails on green and blue.
	EXPECT_GT(r, 150) << pixel;
	EXPECT_LT(g, 150) << pixel;
	EXPECT_LT(b, 150) << pixel;

	OrvexEngine::GetSplash()->close(true);
	// Looks for the same geometry as before, so this shows the splash window has left the server's
	// tree.
	EXPECT_EQ(m_server->tool("/usr/bin/xwininfo", { "-root", "-tree" }).find("480x240+720+420"), std::string::npos);
}

TEST_F(X11Window, FocusCursorAndMinimumSizeAreRead)
{
	ASSERT_TRUE(System::Update());
	SDL_Window* window = static_cast<SDL_Window*>(platform::window::MainWindowHandle());
	SDL_SysWMinfo wm;
	SDL_VERSION(&wm.version);
	ASSERT_TRUE(SDL_GetWindowWMInfo(window, &wm));
	const std::string wid = std::to_string(wm.info.x11.window);

	m_server->tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid });
	// The pointer goes to a point 10 right and 20 down from the window's corner, computed from the
	// reported position so the test does not depend on where the window was placed.
	const Point pos = Window::GetState().windowPos;
	m_server->tool("/usr/bin/xdotool", { "mousemove", "--sync", std::to_string(pos.x + 10), std::to_string(pos.y + 20) });
	// Waits for the events with a deadline generous enough for a loaded machine.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	// All three must hold in the same frame, as focus and pointer events can arrive at different
	// times.
	const auto inside = [] { return Window::IsFocused() && Window::GetState().cursorInClient && Window::GetState().cursorOverWindow; };
	// Running out of time does not fail here. The expectations after the loop do, and they show
	// which of the three is missing.
	while (!inside() && std::chrono::steady_clock::now() < deadline)
	{
		platform::window::PumpMessages();
		ASSERT_TRUE(System::Update());
		SDL_Delay(10);
	}
	EXPECT_TRUE(Window::IsFocused());
	EXPECT_TRUE(Window::GetState().cursorInClient);
	EXPECT_TRUE(Window::GetState().cursorOverWindow);

	// Outside the window, far right and bottom of the screen.
	m_server->tool("/usr/bin/xdotool", { "mousemove", "--sync", "1910", "1070" });
	// The deadline is renewed, so a slow first wait takes nothing from this one.
	deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while ((Window::GetState().cursorInClient || Window::GetState().cursorOverWindow) && std::chrono::steady_clock::now() < deadline)
	{
		platform::window::PumpMessages();
		ASSERT_TRUE(System::Update());
		SDL_Delay(10);
	}
	EXPECT_FALSE(Window::GetState().cursorInClient);
	EXPECT_FALSE(Window::GetState().cursorOverWindow);

	// Dragging the frame cannot make the window smaller than 20 x 80.
	int minW = 0, minH = 0;
	SDL_GetWindowMinimumSize(window, &minW, &minH);
	EXPECT_EQ(minW, 20);
	EXPECT_EQ(minH, 80);
}

TEST_F(X11Window, WindowManagerCloseIsTheCloseButtonNotAQuit)
{
	ASSERT_TRUE(System::Update());
	SDL_Window* window = static_cast<SDL_Window*>(platform::window::MainWindowHandle());
	SDL_SysWMinfo wm;
	SDL_VERSION(&wm.version);
	ASSERT_TRUE(SDL_GetWindowWMInfo(window, &wm));

	// What a window manager sends when the user closes the window. Xlib is SDL's own copy.
	void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
	// RTLD_NOLOAD gives a handle just when the library is already in the process, so null means
	// SDL has not loaded it.
	ASSERT_NE(xlib, nullptr);
	// The functions are looked up by name, so the compiler cannot check these types; they must
	// match Xlib's declarations. The final 0 passed to XInternAtom below creates the atom if it
	// does not exist yet.
	const auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(::dlsym(xlib, "XInternAtom"));
	const auto sendEvent = reinterpret_cast<int (*)(Display*, ::Window, int, long, XEvent*)>(::dlsym(xlib, "XSendEvent"));
	const auto flush = reinterpret_cast<int (*)(Display*)>(::dlsym(xlib, "XFlush"));
	ASSERT_TRUE(internAtom && sendEvent && flush);
	XEvent close{};
	close.xclient.type = ClientMessage;
	close.xclient.window = wm.info.x11.window;
	close.xclient.message_type = internAtom(wm.info.x11.display, "WM_PROTOCOLS", 0);
	// Format 32 makes the data a list of longs: the first holds the protocol's atom and the second
	// the time.
	close.xclient.format = 32;
	close.xclient.data.l[0] = static_cast<long>(internAtom(wm.info.x11.display, "WM_DELETE_WINDOW", 0));
	close.xclient.data.l[1] = CurrentTime;
	// With an empty event mask the server sends the event to the client that created the window,
	// which is SDL's connection.
	sendEvent(wm.info.x11.display, wm.info.x11.window, 0, NoEventMask, &close);
	// Xlib buffers requests, so without the flush the event could stay in this process.
	flush(wm.info.x11.display);
	::dlclose(xlib);

	// With nothing watched the close is seen and discarded; it must not be a quit.
	System::SetExitEventMask(0);
	bool quit = false;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while ((System::GetLastExitEvent() & ExitEvent::CloseButton) == 0 && std::chrono::steady_clock::now() < deadline)
	{
		// The flag is sticky: once a pump has returned false it stays true, and pumping stops. A
		// later successful pump therefore cannot hide a quit.
		quit = quit || !platform::window::PumpMessages();
		ASSERT_TRUE(System::Update());
		SDL_Delay(10);
	}
	EXPECT_NE(System::GetLastExitEvent() & ExitEvent::CloseButton, 0u);
	// One more pump catches a quit that was queued just behind the close event, after the loop had
	// already found what it was waiting for.
	quit = quit || !platform::window::PumpMessages();
	EXPECT_FALSE(quit) << "closing the only window was taken as a quit";
}

namespace
{
	// Adds real input from outside the process: xdotool acts on the server, and frameUntil runs
	// frames until the engine has seen the effect.
	class X11Input : public X11Window
	{
	protected:
		void SetUp() override
		{
			X11Window::SetUp();
			// The first update shows the window, which has to be mapped before it can take the
			// focus.
			ASSERT_TRUE(System::Update());
			SDL_Window* window = static_cast<SDL_Window*>(platform::window::MainWindowHandle());
			SDL_SysWMinfo wm;
			SDL_VERSION(&wm.version);
			ASSERT_TRUE(SDL_GetWindowWMInfo(window, &wm));
			m_wid = std::to_string(wm.info.x11.window);
			xdotool({ "windowfocus", "--sync", m_wid });
			// The server may have moved the focus already, but the engine learns of it from
			// events, so frames must run before the tests send keys.
			ASSERT_TRUE(frameUntil([] { return Window::IsFocused(); }));
			// SDL reports the position of the client area, so adding a client coordinate to this
			// origin gives the screen position for xdotool.
			SDL_GetWindowPosition(window, &m_origin.x, &m_origin.y);
		}

		void xdotool(const std::vector<std::string>& args) { m_server->tool("/usr/bin/xdotool", args); }

		// Runs frames as the program would until the condition holds after one; false when it
		// still does not after a deadline generous enough for a loaded machine.
		template <class Condition>
		bool frameUntil(Condition condition)
		{
			// The condition is tested after each frame, so a state that lasts a single frame is
			// not missed. An update that returns false ends the wait at once, because the loop has
			// been told to stop.
			const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
			while (std::chrono::steady_clock::now() < deadline)
			{
				platform::window::PumpMessages();
				if (!System::Update())
				{
					return false;
				}
				if (condition())
				{
					return true;
				}
				SDL_Delay(5);
			}
			return false;
		}

		std::string m_wid;
		Point m_origin;
	};
}

TEST_F(X11Input, MousePosFollowsAbsolutePointerMoves)
{
	// The last target is the bottom right pixel of the 640 x 480 client area, and the others go
	// back and forth, so a position built up from relative steps would drift.
	for (const Point target : { Point(10, 20), Point(300, 200), Point(37, 5), Point(639, 479) })
	{
		SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
		const Point screen = m_origin + target;
		xdotool({ "mousemove", std::to_string(screen.x), std::to_string(screen.y) });
		// The move is sent without waiting for the server, so frames run until the new position
		// arrives.
		EXPECT_TRUE(frameUntil([&] { return Mouse::Pos() == target; })) << Mouse::Pos().x << ", " << Mouse::Pos().y;
		EXPECT_EQ(Mouse::GetState().screenPos, screen);
	}
}

TEST_F(X11Input, TapsShorterThanAFrameAreSeenForOneFrame)
{
	struct Case { const char* name; std::vector<std::string> tap; Key key; };
	// X numbers the mouse buttons 1 for left and 3 for right.
	const Case cases[] = {
		{ "key", { "key", "a" }, Input::KeyA },
		{ "left button", { "click", "1" }, Input::MouseL },
		{ "right button", { "click", "3" }, Input::MouseR },
	};
	// Clicks go to the window under the pointer, so it is placed inside the client area first.
	const Point inside = m_origin + Point(100, 100);
	xdotool({ "mousemove", "--sync", std::to_string(inside.x), std::to_string(inside.y) });
	ASSERT_TRUE(frameUntil([&] { return Window::GetState().cursorInClient; }));
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The tool presses and releases before the next frame reads the keyboard.
		xdotool(c.tap);
		// The wait returns right after the frame in which the click appears, so the checks below
		// still read that frame.
		ASSERT_TRUE(frameUntil([&] { return c.key.clicked(); })) << "the tap was lost";
		// The key counts as held for this frame although it is already up again.
		EXPECT_TRUE(c.key.pressed());
		EXPECT_FALSE(c.key.released());
		// One tap takes three frames to pass: clicked and pressed, then released, then nothing.
		// Each update here moves on by exactly one.
		ASSERT_TRUE(System::Update());
		EXPECT_FALSE(c.key.pressed());
		EXPECT_FALSE(c.key.clicked());
		EXPECT_TRUE(c.key.released());
		ASSERT_TRUE(System::Update());
		EXPECT_FALSE(c.key.released());
	}
}
