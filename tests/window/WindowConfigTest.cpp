// The window's size and mode from "engine/config.ini", including sizes no window can have.
#include <gtest/gtest.h>
#include "engine/api/System.hpp"
#include "engine/api/Window.hpp"
#include "StartedWindow.hpp"

using namespace orx;

namespace
{
	// One row of the table: the lines appended to the configuration, and the client size and mode
	// expected from them.
	struct ConfigCase
	{
		const char* name;
		const char* config;
		Point clientSize;
		bool fullscreen;
	};

	// GoogleTest finds this through argument-dependent lookup, so a failure prints the case's name
	// instead of the raw bytes of the struct.
	void PrintTo(const ConfigCase& c, std::ostream* os)
	{
		*os << c.name;
	}

	class ConfiguredWindow : public test::StartedWindow, public ::testing::WithParamInterface<ConfigCase>
	{
	protected:
		// The case's lines follow directly after the [Window] header and the splash setting, so
		// they belong to that section without naming it.
		std::string config() const override
		{
			return std::string("[Window]\nbDisplaySplash = false\n") + GetParam().config;
		}
	};

	// Width and height are checked separately: 800 x 99999999 keeps the 800 and replaces just the
	// height, giving 800 x 480. A fullscreen value of "yes" counts as false, while "TRUE" is
	// accepted.
	const ConfigCase g_cases[] = {
		{ "defaults", "", { 640, 480 }, false },
		{ "game size", "iWidth = 1280\niHeight = 600\n", { 1280, 600 }, false },
		{ "zero", "iWidth = 0\niHeight = 0\n", { 640, 480 }, false },
		{ "negative", "iWidth = -800\niHeight = -1\n", { 640, 480 }, false },
		{ "absurd", "iWidth = 100000\niHeight = 2147483647\n", { 640, 480 }, false },
		{ "one bad side", "iWidth = 800\niHeight = 99999999\n", { 800, 480 }, false },
		{ "not a number", "iWidth = wide\niHeight = 300\n", { 640, 300 }, false },
		{ "fullscreen in capitals", "bFullscreen = TRUE\n", { 640, 480 }, true },
		{ "fullscreen as yes", "bFullscreen = yes\n", { 640, 480 }, false },
	};
}

TEST_P(ConfiguredWindow, StartsWithCheckedSizeAndMode)
{
	const ConfigCase& c = GetParam();
	EXPECT_EQ(Window::Size(), c.clientSize);
	EXPECT_EQ(Window::IsFullscreen(), c.fullscreen);
	// Fullscreen goes together with the frameless type, so both parts of the state must agree.
	EXPECT_EQ(Window::GetState().windowType, static_cast<int32>(c.fullscreen ? WindowType::NoFrame : WindowType::Fixed));
	const platform::window::MainWindowInfo info = platform::window::QueryMainWindow();
	ASSERT_TRUE(info.exists);
	if (!c.fullscreen)
	{
		EXPECT_EQ(info.clientW, c.clientSize.x);
		EXPECT_EQ(info.clientH, c.clientSize.y);
		EXPECT_FALSE(info.visible) << "windowed starts hidden until the first update";
	}
	else
	{
		EXPECT_NE(SDL_GetWindowFlags(static_cast<SDL_Window*>(platform::window::MainWindowHandle())) & SDL_WINDOW_FULLSCREEN, 0u);
	}
	// This first update shows the window, so the hidden check above has to come before it.
	EXPECT_TRUE(System::Update());
	EXPECT_TRUE(platform::window::QueryMainWindow().visible);
}

INSTANTIATE_TEST_SUITE_P(Config, ConfiguredWindow, ::testing::ValuesIn(g_cases),
	[](const ::testing::TestParamInfo<ConfigCase>& info) {
		std::string name = info.param.name;
		for (char& ch : name)
		{
			// Test names may hold letters, digits and underscores, so "one bad side" becomes
			// "one_bad_side". Names must stay distinct after this. The cast is needed because
			// isalnum is undefined for negative char values.
			if (!std::isalnum(static_cast<unsigned char>(ch)))
			{
				ch = '_';
			}
		}
		return name;
	});
