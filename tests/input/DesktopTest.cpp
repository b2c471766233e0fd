// The desktop layer on a real X display: keys typed and buttons pressed with xdotool reach the
// keyboard table by virtual-key code, focus follows the window, and the cursor and its move
// history come back in screen and client coordinates.
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "engine/platform/input/UserInput.hpp"
#include "window/XServer.hpp"
// After gtest: the X11 headers define macros such as None.
#include <SDL.h>
#include <SDL_syswm.h>

using namespace orx;
namespace pi = orx::platform::input;

namespace
{
	class DesktopFixture : public testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(m_x.running()) << "Xvfb did not start";
			Remember("DISPLAY");
			Remember("SDL_VIDEODRIVER");
			::setenv("DISPLAY", m_x.display().c_str(), 1);
			::setenv("SDL_VIDEODRIVER", "x11", 1);
			ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
			m_window = SDL_CreateWindow("input test", 200, 100, 320, 240, SDL_WINDOW_SHOWN);
			ASSERT_NE(m_window, nullptr) << SDL_GetError();
			SDL_SysWMinfo info;
			SDL_VERSION(&info.version);
			ASSERT_TRUE(SDL_GetWindowWMInfo(m_window, &info)) << SDL_GetError();
			m_wid = std::to_string(info.info.x11.window);
			pi::StartInputWatch(m_window);
			pump(200);
		}

		void TearDown() override
		{
			pi::StopInputWatch();
			if (m_window)
			{
				SDL_DestroyWindow(m_window);
			}
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
			for (const auto& [name, value] : m_saved)
			{
				value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
			}
		}

		// The window thread's part: events are pumped while the tool acts.
		void pump(const int milliseconds)
		{
			const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
			while (std::chrono::steady_clock::now() < end)
			{
				SDL_Event event;
				while (SDL_PollEvent(&event))
				{
				}
				std::this_thread::sleep_for(std::chrono::milliseconds(5));
			}
		}

		// Pumps events until the condition holds (a loaded machine may take long to deliver
		// them); false when it still does not hold after 20 seconds.
		template <class Condition>
		bool pumpUntil(Condition condition)
		{
			const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
			for (;;)
			{
				SDL_Event event;
				while (SDL_PollEvent(&event))
				{
				}
				if (condition())
				{
					return true;
				}
				if (std::chrono::steady_clock::now() > end)
				{
					return false;
				}
				std::this_thread::sleep_for(std::chrono::milliseconds(5));
			}
		}

		void xdotool(const std::vector<std::string>& args)
		{
			m_x.tool("/usr/bin/xdotool", args);
		}

		bool hasFocus(SDL_Window* window)
		{
			return pumpUntil([&] { return pi::IsForegroundWindow(window); });
		}

		// Whether the key table shows the code in this state, once the events are in.
		bool keyBecomes(const uint8 code, const uint8 state)
		{
			return pumpUntil([&] { return key(code) == state; });
		}

		void focus()
		{
			xdotool({ "windowfocus", "--sync", m_wid });
			EXPECT_TRUE(hasFocus(m_window));
		}

		uint8 key(const uint8 code)
		{
			uint8 state[256];
			EXPECT_TRUE(pi::GetKeyboardState(state));
			return state[code];
		}

		SDL_Window* m_window = nullptr;
		std::string m_wid;

	private:
		void Remember(const char* name)
		{
			const char* value = std::getenv(name);
			m_saved.emplace_back(name, value ? value : "");
		}

		test::XServer m_x;
		std::vector<std::pair<std::string, std::string>> m_saved;
	};
}

TEST_F(DesktopFixture, KeysReachTheTableByVirtualKeyCode)
{
	focus();
	ASSERT_TRUE(pi::IsForegroundWindow(m_window));
	const struct { const char* keysym; std::vector<uint8> codes; } cases[] = {
		{ "a", { 65 } },
		{ "Left", { 37 } },
		{ "KP_1", { 97 } },
		{ "KP_Enter", { 13 } },
		{ "F5", { 116 } },
		{ "comma", { 188 } },
		{ "Shift_L", { 160, 16 } },
		{ "Control_R", { 163, 17 } },
		{ "Alt_L", { 164, 18 } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.keysym);
		xdotool({ "keydown", c.keysym });
		for (const uint8 code : c.codes)
		{
			EXPECT_TRUE(keyBecomes(code, 0x80)) << int(code);
		}
		xdotool({ "keyup", c.keysym });
		for (const uint8 code : c.codes)
		{
			EXPECT_TRUE(keyBecomes(code, 0)) << int(code);
		}
	}
}

TEST_F(DesktopFixture, ButtonsCursorAndMoveHistory)
{
	focus();
	int wx = 0, wy = 0;
	SDL_GetWindowPosition(m_window, &wx, &wy);
	Point points[2];
	// Each move is in the history before the next one is made.
	const auto recorded = [&](const Point& p) { return pumpUntil([&] { return pi::GetMouseMovePoints(p, points, 1) == 1; }); };
	xdotool({ "mousemove", std::to_string(wx + 10), std::to_string(wy + 20) });
	ASSERT_TRUE(recorded(Point(wx + 10, wy + 20)));
	xdotool({ "mousemove", std::to_string(wx + 30), std::to_string(wy + 40) });
	ASSERT_TRUE(recorded(Point(wx + 30, wy + 40)));
	Point screen;
	ASSERT_TRUE(pi::GetCursorPos(screen));
	EXPECT_EQ(screen, Point(wx + 30, wy + 40));
	EXPECT_EQ(pi::ScreenToClient(m_window, screen), Point(30, 40));
	ASSERT_EQ(pi::GetMouseMovePoints(screen, points, 2), 2);
	EXPECT_EQ(points[0], screen);
	EXPECT_EQ(points[1], Point(wx + 10, wy + 20));

	const struct { const char* button; uint8 code; } buttons[] = { { "1", 1 }, { "3", 2 }, { "2", 4 } };
	for (const auto& b : buttons)
	{
		SCOPED_TRACE(b.button);
		xdotool({ "mousedown", b.button });
		EXPECT_TRUE(keyBecomes(b.code, 0x80));
		xdotool({ "mouseup", b.button });
		EXPECT_TRUE(keyBecomes(b.code, 0));
	}
}

TEST_F(DesktopFixture, AnotherWindowTakesTheFocus)
{
	focus();
	ASSERT_TRUE(pi::IsForegroundWindow(m_window));
	SDL_Window* other = SDL_CreateWindow("other", 600, 100, 100, 100, SDL_WINDOW_SHOWN);
	ASSERT_NE(other, nullptr);
	pump(200);
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	ASSERT_TRUE(SDL_GetWindowWMInfo(other, &info));
	xdotool({ "windowfocus", "--sync", std::to_string(info.info.x11.window) });
	EXPECT_TRUE(hasFocus(other));
	EXPECT_FALSE(pi::IsForegroundWindow(m_window));
	SDL_DestroyWindow(other);
}
