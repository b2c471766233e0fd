// The splash window: a borderless window centred on the screen, painted once from a software
// surface, whose opacity can change where the window manager allows it.
#pragma once
#include <cstdint>

namespace orx::platform::window
{
	// Opens the splash from RGBA pixels (rows from the top, alpha not premultiplied); false when
	// video is not started or the window cannot be made. Primary thread.
	bool OpenSplashWindow(const std::uint8_t* rgba, std::int32_t width, std::int32_t height);

	bool IsSplashWindowOpen();

	// 0 transparent .. 255 opaque; failures (no compositor) are ignored.
	void SetSplashOpacity(std::uint8_t alpha);

	void CloseSplashWindow();

	// Test seam: while set, every opacity given to an open splash is handed here as well.
	using SplashOpacityRecorder = void (*)(std::uint8_t alpha);

	void SetSplashOpacityRecorder(SplashOpacityRecorder recorder);

	namespace detail
	{
		// Primary thread, when a window was exposed.
		void RepaintSplash(std::uint32_t windowID);

		// At ShutdownVideo.
		void ReleaseSplashWindow();
	}
}
