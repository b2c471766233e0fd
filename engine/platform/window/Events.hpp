// The primary thread's message pump: SDL events for the main window become window messages in
// the engine's own terms and go to the installed window procedure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orx::platform::window
{
	enum class MessageType
	{
		// The close button (or the session asking the program to quit).
		Close,
		// The client area changed size; see sizeKind.
		Size,
		KillFocus,
		// A key went down (auto-repeat included); see virtualKey.
		KeyDown,
		// A system key went down: Alt, F10, or any key while Alt is held without Control.
		SysKeyDown,
		// One typed UTF-16 unit; see character.
		Char,
		MouseButtonDown,
		MouseButtonUp,
		// One wheel step; delta > 0 is away from the user.
		MouseWheel,
		// One horizontal step; delta > 0 is to the right.
		MouseHWheel,
		// An input or audio device was added or removed.
		DeviceChange,
		// Files dropped on the window; see files, x and y.
		DropFiles,
		// The window is being destroyed.
		Destroy,
	};

	enum class SizeKind
	{
		Restored,
		Minimized,
		Maximized,
	};

	enum class MouseButton
	{
		Left,
		Right,
		Middle,
		Other,
	};

	struct WindowMessage
	{
		MessageType type = MessageType::Close;
		SizeKind sizeKind = SizeKind::Restored;
		// The Windows virtual-key code of the key (0xFF for keys without one).
		std::uint8_t virtualKey = 0;
		char16_t character = 0;
		MouseButton button = MouseButton::Left;
		std::int32_t delta = 0;
		const std::vector<std::u16string>* files = nullptr;
		// Drop position in client coordinates.
		std::int32_t x = 0;
		std::int32_t y = 0;
	};

	// The window procedure, called on the primary thread for each message of the main window.
	using WindowProcedure = void (*)(const WindowMessage& message);

	void SetWindowProcedure(WindowProcedure procedure);

	// Serves queued window calls, then drains every pending event. False when a quit event was
	// taken (it is not handed on).
	bool PumpMessages();

	// Waits up to timeoutMs for a window call from another thread, serving any that arrive.
	void WaitMessages(std::uint32_t timeoutMs);

	// Asks the primary loop to end: the next pump reports the quit.
	void PostQuit();

	namespace detail
	{
		// Hands a message straight to the window procedure (primary thread).
		void SendToProcedure(const WindowMessage& message);
	}

	// Whether files dropped on the window are delivered (they are at first). SDL switches this
	// for every window of the process at once; only the main window takes drops.
	void AcceptDroppedFiles(void* window, bool accept);

	// The virtual-key code for an SDL key code (0xFF when there is none).
	std::uint8_t VirtualKeyFromKeycode(std::int32_t sdlKeycode);
}
