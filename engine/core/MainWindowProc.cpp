// MainWindowProc: window messages to the components that need them.
#include "engine/core/MainWindowProc.hpp"
#include "engine/api/ExitEvent.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/MainWindow.hpp"

namespace orx
{
	namespace
	{
		constexpr uint8 VirtualKeyEscape = 0x1B;

		void PostExitEvent(const uint32 event)
		{
			if (IOrvexSystem* system = OrvexEngine::GetSystem())
			{
				system->postExitEvent(event);
			}
		}
	}

	void MainWindowProc(const platform::window::WindowMessage& message)
	{
		using platform::window::MessageType;
		using platform::window::MouseButton;
		if (!OrvexEngine::m_instance)
		{
			return;
		}
		switch (message.type)
		{
		case MessageType::Destroy:
			// The primary loop learns from the quit that the window is gone.
			platform::window::PostQuit();
			break;
		case MessageType::Close:
			// The window stays; the application decides from the exit event.
			PostExitEvent(ExitEvent::CloseButton);
			break;
		case MessageType::Size:
			if (message.sizeKind != platform::window::SizeKind::Minimized)
			{
				OrvexEngine::GetWindow()->requestResize();
			}
			break;
		case MessageType::KillFocus:
			PostExitEvent(ExitEvent::Unfocus);
			break;
		case MessageType::KeyDown:
			if (message.virtualKey == VirtualKeyEscape)
			{
				PostExitEvent(ExitEvent::EscapeKey | ExitEvent::AnyKey);
			}
			else if (message.virtualKey >= 8)
			{
				PostExitEvent(ExitEvent::AnyKey);
			}
			break;
		case MessageType::SysKeyDown:
			// Alt, F10 and Alt with a key are swallowed: no exit event, no system menu.
			break;
		case MessageType::Char:
			OrvexEngine::GetInput()->appendCharacter(message.character);
			break;
		case MessageType::MouseButtonDown:
			if (message.button == MouseButton::Left)
			{
				PostExitEvent(ExitEvent::LeftClick);
			}
			else if (message.button == MouseButton::Right)
			{
				PostExitEvent(ExitEvent::RightClick);
			}
			if (message.button != MouseButton::Other)
			{
				platform::window::CaptureMouse(true);
			}
			break;
		case MessageType::MouseButtonUp:
			if (message.button != MouseButton::Other)
			{
				platform::window::CaptureMouse(false);
			}
			break;
		case MessageType::MouseWheel:
			// Toward the user is +1.
			OrvexEngine::GetInput()->addWheel(message.delta < 0 ? 1 : -1);
			break;
		case MessageType::MouseHWheel:
			OrvexEngine::GetInput()->addWheelH(message.delta < 0 ? -1 : 1);
			break;
		case MessageType::DeviceChange:
			OrvexEngine::GetInput()->notifyDeviceChange();
			break;
		case MessageType::DropFiles:
			if (message.files)
			{
				std::vector<FilePath> paths(message.files->begin(), message.files->end());
				OrvexEngine::GetDragdrop()->onDropFiles(paths, Point{ message.x, message.y });
			}
			break;
		}
	}
}
