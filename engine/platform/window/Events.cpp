// The primary thread's message pump over SDL events.
#include "engine/platform/window/Events.hpp"
#include <SDL.h>
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/CallQueue.hpp"
#include "engine/platform/window/MainWindow.hpp"
#include "engine/platform/window/SplashWindow.hpp"

namespace orx::platform::window
{
	namespace
	{
		// Turns SDL events into window messages for one registered procedure; without a procedure
		// they are dropped. PumpMessages first serves the calls queued by other threads, then
		// drains SDL's events through Dispatch. Window, key, text, mouse and drop events count
		// only for the main window, while device changes are passed on for any. A key press can
		// yield two messages, the key and then its character. Requests that touch SDL's event
		// state go through RunOnPrimary, so other threads may make them.
		WindowProcedure g_procedure = nullptr;
		// Files of the drop in progress, between SDL's drop-begin and drop-complete.
		std::vector<std::u16string> g_dropping;

		void Send(const WindowMessage& message)
		{
			if (g_procedure)
			{
				g_procedure(message);
			}
		}

		void Send(const MessageType type)
		{
			WindowMessage message;
			message.type = type;
			Send(message);
		}

		bool ForMainWindow(const Uint32 windowID)
		{
			const Uint32 main = MainWindowID();
			// An ID of 0 means no main window; without the test, events that belong to no window
			// would match it.
			return main != 0 && windowID == main;
		}

		void SendSize(const SizeKind kind)
		{
			WindowMessage message;
			message.type = MessageType::Size;
			message.sizeKind = kind;
			Send(message);
		}

		void OnWindowEvent(const SDL_WindowEvent& event)
		{
			// Comes before the main window test, because the splash window is a different window
			// and would be filtered out.
			if (event.event == SDL_WINDOWEVENT_EXPOSED)
			{
				detail::RepaintSplash(event.windowID);
			}
			if (!ForMainWindow(event.windowID))
			{
				return;
			}
			switch (event.event)
			{
			case SDL_WINDOWEVENT_CLOSE:
				Send(MessageType::Close);
				break;
			case SDL_WINDOWEVENT_SIZE_CHANGED:
			{
				// The event carries only the new size, so the kind is read from the window's
				// current flags. The cases below send Size as well, so the procedure may get the
				// same kind more than once for one change.
				SDL_Window* window = SDL_GetWindowFromID(event.windowID);
				const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
				SendSize((flags & SDL_WINDOW_MAXIMIZED) ? SizeKind::Maximized
					: (flags & SDL_WINDOW_MINIMIZED) ? SizeKind::Minimized : SizeKind::Restored);
				break;
			}
			case SDL_WINDOWEVENT_MINIMIZED:
				SendSize(SizeKind::Minimized);
				break;
			case SDL_WINDOWEVENT_MAXIMIZED:
				SendSize(SizeKind::Maximized);
				break;
			case SDL_WINDOWEVENT_RESTORED:
				SendSize(SizeKind::Restored);
				break;
			case SDL_WINDOWEVENT_FOCUS_LOST:
				Send(MessageType::KillFocus);
				break;
			default:
				break;
			}
		}

		void SendCharacter(const char16_t character)
		{
			WindowMessage message;
			message.type = MessageType::Char;
			message.character = character;
			Send(message);
		}

		// Tells keys that count as system keys: either Alt key, F10, and whatever is pressed with
		// Alt held. Ctrl or the mode key (AltGr) beside Alt makes it an ordinary key again, so
		// Alt+F4 is a system key and Ctrl+Alt+F4 is not.
		bool IsSystemKey(const SDL_Keysym& key)
		{
			if (key.sym == SDLK_LALT || key.sym == SDLK_RALT || key.sym == SDLK_F10)
			{
				return true;
			}
			return (key.mod & KMOD_ALT) != 0 && (key.mod & (KMOD_CTRL | KMOD_MODE)) == 0;
		}

		void OnKeyDown(const SDL_KeyboardEvent& event)
		{
			WindowMessage message;
			// The key message goes out before any character message made from the same press.
			message.type = IsSystemKey(event.keysym) ? MessageType::SysKeyDown : MessageType::KeyDown;
			message.virtualKey = VirtualKeyFromKeycode(event.keysym.sym);
			Send(message);
			// Text input carries printable characters only; the control characters that a typed
			// Backspace, Tab, Enter or Escape produces come from the key itself, and Ctrl with a
			// letter types that letter's control character (Ctrl+A is 1, Ctrl+Z is 26).
			const Uint16 mod = event.keysym.mod;
			// Shift is not tested, so Ctrl+Shift+A also sends 1. With Alt or the GUI key held, no
			// control character is sent.
			if ((mod & KMOD_CTRL) && (mod & (KMOD_ALT | KMOD_GUI)) == 0
				&& SDLK_a <= event.keysym.sym && event.keysym.sym <= SDLK_z)
			{
				SendCharacter(static_cast<char16_t>(event.keysym.sym - SDLK_a + 1));
			}
			else if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0)
			{
				switch (event.keysym.sym)
				{
				case SDLK_BACKSPACE: SendCharacter(u'\b'); break;
				case SDLK_TAB: SendCharacter(u'\t'); break;
				case SDLK_RETURN:
				case SDLK_KP_ENTER: SendCharacter(u'\r'); break;
				case SDLK_ESCAPE: SendCharacter(u'\x1b'); break;
				default: break;
				}
			}
		}

		void OnText(const SDL_TextInputEvent& event)
		{
			// One message per UTF-16 unit: a character above U+FFFF arrives as two Char messages,
			// high surrogate first.
			for (const char16_t unit : text::FromUTF8(event.text))
			{
				SendCharacter(unit);
			}
		}

		MouseButton ButtonOf(const Uint8 button)
		{
			switch (button)
			{
			case SDL_BUTTON_LEFT: return MouseButton::Left;
			case SDL_BUTTON_RIGHT: return MouseButton::Right;
			case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
			default: return MouseButton::Other;
			}
		}

		void OnWheel(const SDL_MouseWheelEvent& event)
		{
			// SDL reports reversed values when the system flips the scroll direction; the sign
			// turns them back, so y = 2 on a flipped wheel gives delta -2.
			const int sign = (event.direction == SDL_MOUSEWHEEL_FLIPPED) ? -1 : 1;
			if (event.y != 0)
			{
				WindowMessage message;
				message.type = MessageType::MouseWheel;
				message.delta = sign * event.y;
				Send(message);
			}
			// Tested apart from y, since one event may carry both axes and then sends two
			// messages.
			if (event.x != 0)
			{
				WindowMessage message;
				message.type = MessageType::MouseHWheel;
				message.delta = sign * event.x;
				Send(message);
			}
		}

		// Collects the files of one drop and sends them as a single message once SDL says the drop
		// is complete. A drop with no file for the main window, such as plain text, sends nothing.
		void OnDrop(const SDL_DropEvent& event)
		{
			switch (event.type)
			{
			case SDL_DROPBEGIN:
				g_dropping.clear();
				break;
			case SDL_DROPFILE:
				if (event.file && ForMainWindow(event.windowID))
				{
					g_dropping.push_back(text::FromUTF8(event.file));
				}
				break;
			case SDL_DROPCOMPLETE:
				if (!g_dropping.empty() && ForMainWindow(event.windowID))
				{
					WindowMessage message;
					message.type = MessageType::DropFiles;
					// The list is cleared right after Send, so the procedure must copy what it
					// wants to keep.
					message.files = &g_dropping;
					// The position is the mouse state SDL holds at this moment, not the one at the
					// start of the drop.
					SDL_GetMouseState(&message.x, &message.y);
					Send(message);
				}
				g_dropping.clear();
				break;
			default:
				break;
			}
			// SDL leaves the string of a drop event to the receiver. This is why dropped text is
			// routed here too, though nothing is done with it; begin and complete carry null,
			// which SDL_free accepts.
			SDL_free(event.file);
		}

		void Dispatch(const SDL_Event& event)
		{
			switch (event.type)
			{
			case SDL_WINDOWEVENT:
				OnWindowEvent(event.window);
				break;
			case SDL_KEYDOWN:
				if (ForMainWindow(event.key.windowID))
				{
					OnKeyDown(event.key);
				}
				break;
			case SDL_TEXTINPUT:
				if (ForMainWindow(event.text.windowID))
				{
					OnText(event.text);
				}
				break;
			case SDL_MOUSEBUTTONDOWN:
			case SDL_MOUSEBUTTONUP:
				// SDL also makes mouse events out of touches; those carry this special ID and are
				// left out.
				if (ForMainWindow(event.button.windowID) && event.button.which != SDL_TOUCH_MOUSEID)
				{
					WindowMessage message;
					message.type = event.type == SDL_MOUSEBUTTONDOWN ? MessageType::MouseButtonDown : MessageType::MouseButtonUp;
					message.button = ButtonOf(event.button.button);
					Send(message);
				}
				break;
			case SDL_MOUSEWHEEL:
				if (ForMainWindow(event.wheel.windowID))
				{
					OnWheel(event.wheel);
				}
				break;
			case SDL_DROPBEGIN:
			case SDL_DROPFILE:
			case SDL_DROPTEXT:
			case SDL_DROPCOMPLETE:
				OnDrop(event.drop);
				break;
			// These events name no window, so there is no window test. A game controller is also a
			// joystick, so plugging in one may send several messages.
			case SDL_JOYDEVICEADDED:
			case SDL_JOYDEVICEREMOVED:
			case SDL_CONTROLLERDEVICEADDED:
			case SDL_CONTROLLERDEVICEREMOVED:
			case SDL_AUDIODEVICEADDED:
			case SDL_AUDIODEVICEREMOVED:
				Send(MessageType::DeviceChange);
				break;
			default:
				break;
			}
		}
	}

	void SetWindowProcedure(const WindowProcedure procedure)
	{
		g_procedure = procedure;
	}

	bool PumpMessages()
	{
		// Served before the check below, so waiting threads are released even while SDL's events
		// are not up.
		detail::ServeCalls();
		if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
		{
			return true;
		}
		bool running = true;
		SDL_Event event;
		while (SDL_PollEvent(&event))
		{
			if (event.type == SDL_QUIT)
			{
				// The loop goes on, so events queued behind the quit are still dispatched before
				// false is returned.
				running = false;
				continue;
			}
			Dispatch(event);
		}
		return running;
	}

	// Only a queued call ends this wait early. SDL events stay in SDL's queue until the next
	// PumpMessages.
	void WaitMessages(const std::uint32_t timeoutMs)
	{
		detail::WaitAndServeCalls(timeoutMs);
	}

	// Queues a quit event, which makes a later PumpMessages return false; does nothing while SDL's
	// events are not up.
	void PostQuit()
	{
		detail::RunOnPrimary([] {
			if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
			{
				SDL_Event event{};
				event.type = SDL_QUIT;
				SDL_PushEvent(&event);
			}
		});
	}

	namespace detail
	{
		// Gives the rest of the platform layer a way to the same procedure that the pump uses.
		void SendToProcedure(const WindowMessage& message)
		{
			Send(message);
		}
	}

	// The switch is SDL's event state, which holds for all windows, hence the unused window.
	void AcceptDroppedFiles(void* /*window*/, const bool accept)
	{
		// Capturing by reference works because RunOnPrimary returns only after the function ran.
		detail::RunOnPrimary([&] {
			const int state = accept ? SDL_ENABLE : SDL_DISABLE;
			for (const Uint32 type : { SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPCOMPLETE })
			{
				SDL_EventState(type, state);
			}
		});
	}

	// Maps SDL keycodes to Windows virtual-key numbers. Runs that are contiguous on both sides are
	// computed: F5 is 0x70 + 4 = 0x74. The rest goes through the table. Keycodes follow the
	// keyboard layout, so a key is judged by the character it stands for, not by its place.
	std::uint8_t VirtualKeyFromKeycode(const std::int32_t key)
	{
		if (key >= SDLK_a && key <= SDLK_z)
		{
			return static_cast<std::uint8_t>('A' + (key - SDLK_a));
		}
		if (key >= SDLK_0 && key <= SDLK_9)
		{
			return static_cast<std::uint8_t>('0' + (key - SDLK_0));
		}
		if (key >= SDLK_F1 && key <= SDLK_F12)
		{
			return static_cast<std::uint8_t>(0x70 + (key - SDLK_F1));
		}
		// Starts at 1 because SDL places keypad 0 after keypad 9; the table handles it.
		if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
		{
			return static_cast<std::uint8_t>(0x61 + (key - SDLK_KP_1));
		}
		switch (key)
		{
		case SDLK_BACKSPACE: return 0x08;
		case SDLK_TAB: return 0x09;
		case SDLK_CLEAR: return 0x0C;
		case SDLK_RETURN: return 0x0D;
		case SDLK_PAUSE: return 0x13;
		case SDLK_ESCAPE: return 0x1B;
		case SDLK_SPACE: return 0x20;
		case SDLK_PAGEUP: return 0x21;
		case SDLK_PAGEDOWN: return 0x22;
		case SDLK_END: return 0x23;
		case SDLK_HOME: return 0x24;
		case SDLK_LEFT: return 0x25;
		case SDLK_UP: return 0x26;
		case SDLK_RIGHT: return 0x27;
		case SDLK_DOWN: return 0x28;
		case SDLK_PRINTSCREEN: return 0x2C;
		case SDLK_INSERT: return 0x2D;
		case SDLK_DELETE: return 0x2E;
		case SDLK_KP_0: return 0x60;
		case SDLK_KP_MULTIPLY: return 0x6A;
		case SDLK_KP_PLUS: return 0x6B;
		// The same value as Return, so the receiver cannot tell the two Enter keys apart.
		case SDLK_KP_ENTER: return 0x0D;
		case SDLK_KP_MINUS: return 0x6D;
		case SDLK_KP_PERIOD: return 0x6E;
		case SDLK_KP_DIVIDE: return 0x6F;
		case SDLK_NUMLOCKCLEAR: return 0x90;
		case SDLK_LSHIFT: return 0xA0;
		case SDLK_RSHIFT: return 0xA1;
		case SDLK_LCTRL: return 0xA2;
		case SDLK_RCTRL: return 0xA3;
		case SDLK_LALT: return 0xA4;
		case SDLK_RALT: return 0xA5;
		case SDLK_SEMICOLON: return 0xBA;
		case SDLK_EQUALS: return 0xBB;
		case SDLK_COMMA: return 0xBC;
		case SDLK_MINUS: return 0xBD;
		case SDLK_PERIOD: return 0xBE;
		case SDLK_SLASH: return 0xBF;
		case SDLK_BACKQUOTE: return 0xC0;
		case SDLK_LEFTBRACKET: return 0xDB;
		case SDLK_BACKSLASH: return 0xDC;
		case SDLK_RIGHTBRACKET: return 0xDD;
		case SDLK_QUOTE: return 0xDE;
		// Keys without an entry all share this value, so the message is still sent but does not
		// say which key it was.
		default: return 0xFF;
		}
	}
}
