// The main window component over SDL's offscreen driver: creation, size, position, title,
// frame types, resize requests and the state record.
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/api/Image.hpp"
#include "engine/api/Window.hpp"
#include "engine/core/Window.hpp"
#include "WindowTestSupport.hpp"

using namespace orx;
using orx::test::WindowFixture;

TEST_F(WindowFixture, CreatesHiddenFixedWindowOfDefaultSize)
{
	ASSERT_TRUE(window().create());
	ASSERT_NE(window().getHWND(), nullptr);
	EXPECT_EQ(window().getHWND(), platform::window::MainWindowHandle());

	EXPECT_EQ(state().clientSize, Point(640, 480));
	EXPECT_EQ(state().windowType, static_cast<int32>(WindowType::Fixed));
	EXPECT_FALSE(state().fullscreen);
	EXPECT_TRUE(state().showCursor);
	EXPECT_FALSE(state().resizeRequested);
	EXPECT_EQ(platform::window::MainWindowTitle(), u"Orvex App");

	const platform::window::MainWindowInfo info = platform::window::QueryMainWindow();
	EXPECT_FALSE(info.visible);
	EXPECT_EQ(info.clientW, 640);
	EXPECT_EQ(info.clientH, 480);
	// The window is made for an OpenGL context.
	EXPECT_NE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window().getHWND())) & SDL_WINDOW_OPENGL, 0u);

	window().show();
	EXPECT_TRUE(platform::window::QueryMainWindow().visible);
}

TEST_F(WindowFixture, CentringFollowsTaskbarEdge)
{
	struct Case { const char* name; int32 edge; Point taskbarSize; Point expected; };
	const Case cases[] = {
		{ "bottom bar", 0, { 1920, 40 }, { (1920 - 1280) / 2, (1080 - 40 - 600) / 2 } },
		{ "top bar", 2, { 1920, 40 }, { (1920 - 1280) / 2, 40 + (1080 - 40 - 600) / 2 } },
		{ "left bar", 1, { 60, 1080 }, { 60 + (1920 - 60 - 1280) / 2, (1080 - 600) / 2 } },
		{ "right bar", 3, { 60, 1080 }, { (1920 - 60 - 1280) / 2, (1080 - 600) / 2 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		WindowState s;
		s.screenSize = { 1920, 1080 };
		s.windowSize = { 1280, 600 };
		s.taskbarEdge = c.edge;
		s.taskbarSize = c.taskbarSize;
		EXPECT_EQ(CenteredWindowPos(s), c.expected);
	}

	// A window larger than the screen sticks to the top-left corner, never off-screen.
	WindowState big;
	big.screenSize = { 800, 600 };
	big.windowSize = { 1280, 900 };
	EXPECT_EQ(CenteredWindowPos(big), Point(0, 0));
}

TEST_F(WindowFixture, ResizeKeepsExactClientSizeAndCentres)
{
	ASSERT_TRUE(window().create());
	Window::Resize(1280, 600);
	EXPECT_EQ(Window::Size(), Point(1280, 600));
	const platform::window::MainWindowInfo info = platform::window::QueryMainWindow();
	EXPECT_EQ(info.clientW, 1280);
	EXPECT_EQ(info.clientH, 600);
	EXPECT_EQ(state().windowPos, CenteredWindowPos(state()));
	EXPECT_EQ(info.clientX - info.borderLeft, state().windowPos.x);
	EXPECT_EQ(info.clientY - info.borderTop, state().windowPos.y);
}

TEST_F(WindowFixture, ResizeRefusesImpossibleSizes)
{
	ASSERT_TRUE(window().create());
	const Point bad[] = { { 0, 0 }, { -5, 300 }, { 300, -1 }, { 100000, 600 }, { 800, CWindow::MaxSide + 1 } };
	for (const Point& size : bad)
	{
		SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
		Window::Resize(size);
		EXPECT_EQ(Window::Size(), Point(640, 480));
		const platform::window::MainWindowInfo info = platform::window::QueryMainWindow();
		EXPECT_EQ(info.clientW, 640);
		EXPECT_EQ(info.clientH, 480);
	}
}

TEST_F(WindowFixture, TitleIsSetOnlyWhenChanged)
{
	ASSERT_TRUE(window().create());
	Window::SetTitle(u"Hue Duel");
	EXPECT_EQ(platform::window::MainWindowTitle(), u"Hue Duel");

	// Same text: the window is not touched, so a title changed behind the component stays.
	SDL_SetWindowTitle(static_cast<SDL_Window*>(window().getHWND()), "other");
	Window::SetTitle(u"Hue Duel");
	EXPECT_EQ(platform::window::MainWindowTitle(), u"other");

	Window::SetTitle(u"日本語のタイトル");
	EXPECT_EQ(platform::window::MainWindowTitle(), u"日本語のタイトル");
}

TEST_F(WindowFixture, SizeChangeFromOutsideIsServedByNextUpdate)
{
	ASSERT_TRUE(window().create());
	SDL_Window* sdl = static_cast<SDL_Window*>(window().getHWND());
	// The size changes behind the component, as a user dragging the frame would.
	SDL_SetWindowSize(sdl, 700, 500);
	Deliver(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 700, 500));
	EXPECT_EQ(state().clientSize, Point(640, 480)) << "nothing changes before the update";

	ASSERT_TRUE(window().update());
	EXPECT_EQ(state().clientSize, Point(700, 500));
	EXPECT_FALSE(state().resizeRequested);

	// A minimised window asks for nothing (SDL's own notice of the size change is dropped).
	SDL_SetWindowSize(sdl, 720, 520);
	SDL_FlushEvent(SDL_WINDOWEVENT);
	Deliver(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
	ASSERT_TRUE(window().update());
	EXPECT_EQ(state().clientSize, Point(700, 500));
}

TEST_F(WindowFixture, SetPosMovesOuterCornerAndIgnoresSamePosition)
{
	ASSERT_TRUE(window().create());
	Window::SetPos(10, 20);
	EXPECT_EQ(state().windowPos, Point(10, 20));
	const platform::window::MainWindowInfo info = platform::window::QueryMainWindow();
	EXPECT_EQ(info.clientX, 10 + info.borderLeft);
	EXPECT_EQ(info.clientY, 20 + info.borderTop);
	ASSERT_TRUE(window().update());
	EXPECT_EQ(state().windowPos, Point(10, 20));
}

TEST_F(WindowFixture, FrameTypeQueries)
{
	ASSERT_TRUE(window().create());
	EXPECT_TRUE(Window::HasTitleBar());
	EXPECT_FALSE(Window::IsSizeable());
	EXPECT_TRUE(Window::IsWindowed());

	// (The offscreen driver has no frames; the X11 run checks the frame itself.)
	window().setStyle(WindowType::Sizeable);
	EXPECT_TRUE(Window::HasTitleBar());
	EXPECT_TRUE(Window::IsSizeable());

	window().setStyle(WindowType::NoFrame);
	EXPECT_FALSE(Window::HasTitleBar());
	EXPECT_FALSE(Window::IsSizeable());
	EXPECT_EQ(state().clientSize, Point(640, 480));

	// Maximising needs a sizeable frame; the refusal is logged once per run.
	window().maximize();
	EXPECT_FALSE(platform::window::QueryMainWindow().maximized);
}

TEST_F(WindowFixture, FullscreenNeedsSupportedResolution)
{
	ASSERT_TRUE(window().create());
	// A size no display offers is refused in both directions, and nothing changes.
	EXPECT_FALSE(window().setFullscreen(true, { 12345, 77 }));
	EXPECT_FALSE(window().setFullscreen(false, { 12345, 77 }));
	EXPECT_FALSE(Window::IsFullscreen());
	EXPECT_EQ(Window::Size(), Point(640, 480));
	// The current mode and size need no switch.
	EXPECT_TRUE(window().setFullscreen(false, { 640, 480 }));
}

TEST_F(WindowFixture, DestroyHidesAndSecondDestroyFails)
{
	ASSERT_TRUE(window().create());
	window().show();
	window().destroy();
	EXPECT_FALSE(platform::window::QueryMainWindow().exists);
	// The SDL window itself stays until video shuts down, so a GL context can outlive components.
	EXPECT_NE(platform::window::MainWindowHandle(), nullptr);
	EXPECT_FALSE(platform::window::CloseMainWindow());
}

TEST(WindowState, DefaultsWithoutEngine)
{
	ASSERT_EQ(OrvexEngine::m_instance, nullptr);
	EXPECT_EQ(Window::Size(), Point(0, 0));
	EXPECT_TRUE(Window::IsWindowed());
	EXPECT_TRUE(Window::HasTitleBar());
	// Calls without an engine do nothing and do not crash.
	Window::Resize(1280, 600);
	Window::SetTitle(u"none");
}

TEST_F(WindowFixture, IconFromImage)
{
	ASSERT_TRUE(window().create());
	EXPECT_FALSE(window().setIcon(Image{}));
	// Any size is scaled to the 32 x 32 icon.
	EXPECT_TRUE(window().setIcon(Image(64, 48, Color(255, 0, 0, 128))));
	EXPECT_TRUE(window().setIcon(Image(1, 1, Color(0, 0, 255, 255))));
}

TEST_F(WindowFixture, CursorVisibilityFollowsShowCursor)
{
	ASSERT_TRUE(window().create());
	Window::ShowCursor(false);
	EXPECT_FALSE(state().showCursor);
	EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
	Window::ShowCursor(true);
	EXPECT_TRUE(state().showCursor);
	EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}
