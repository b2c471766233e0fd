// SDL scancodes to Windows virtual-key codes, by key position (a US layout for the letters and
// punctuation, as the system keyboard state reports them).
#pragma once
#include <cstdint>

namespace orx::platform::input
{
	// The virtual-key code of an SDL scancode; 0 for a key that has none.
	std::uint8_t VirtualKeyFromScancode(int scancode);
}
