// SDL key codes to the virtual-key codes the window procedure and exit events use.
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/platform/window/Events.hpp"

using orx::platform::window::VirtualKeyFromKeycode;

TEST(KeyCode, VirtualKeysOfCommonKeys)
{
	struct Case { SDL_Keycode key; int expected; };
	const Case cases[] = {
		{ SDLK_ESCAPE, 0x1B }, { SDLK_a, 'A' }, { SDLK_z, 'Z' }, { SDLK_0, '0' }, { SDLK_9, '9' },
		{ SDLK_F1, 0x70 }, { SDLK_F12, 0x7B }, { SDLK_LEFT, 0x25 }, { SDLK_DOWN, 0x28 },
		{ SDLK_RETURN, 0x0D }, { SDLK_KP_ENTER, 0x0D }, { SDLK_BACKSPACE, 0x08 }, { SDLK_SPACE, 0x20 },
		{ SDLK_KP_0, 0x60 }, { SDLK_KP_9, 0x69 }, { SDLK_LSHIFT, 0xA0 }, { SDLK_RALT, 0xA5 },
		{ SDLK_SEMICOLON, 0xBA }, { SDLK_QUOTE, 0xDE },
		// Keys with no virtual-key code still count as keys (code 8 or more).
		{ SDLK_AUDIOPLAY, 0xFF }, { SDLK_F24, 0xFF },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(SDL_GetKeyName(c.key));
		EXPECT_EQ(VirtualKeyFromKeycode(c.key), c.expected);
	}
}
