// The video subsystem and the display: SDL video started on the primary thread, screen size,
// work area and display modes.
#pragma once
#include <cstdint>
#include <vector>

namespace orx::platform::window
{
	struct ScreenRect
	{
		std::int32_t x = 0;
		std::int32_t y = 0;
		std::int32_t w = 0;
		std::int32_t h = 0;
	};

	struct ScreenSize
	{
		std::int32_t w = 0;
		std::int32_t h = 0;
	};

	// Starts SDL video and events once, on the calling thread, which becomes the primary
	// thread; false with SDL's reason in LastVideoError when it cannot start.
	bool InitVideo();

	bool IsVideoStarted();

	// Destroys every window still alive and stops SDL video. Runs after the registry is gone.
	void ShutdownVideo();

	const char* LastVideoError();

	// Frees what SDL keeps for the calling thread (its current GL context, its last error): a
	// thread SDL did not start has to do so itself before it ends.
	void ReleaseThreadState();

	// The whole first display, and the part of it that windows may use (less panels and docks).
	ScreenRect DisplayBounds();
	ScreenRect DisplayWorkArea();

	// The first display's modes, each size once, largest first.
	std::vector<ScreenSize> DisplayModes();
}
