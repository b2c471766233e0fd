// CInput: the per-frame update, keyboard tables, typed text, wheels and the cursor.
#include "engine/services/Input.hpp"
#include <atomic>
#include <cstring>
#include "engine/api/Graphics.hpp"
#include "engine/api/Key.hpp"
#include "engine/api/Log.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	namespace
	{
		// Shared with the window thread.
		std::atomic<int32> g_wheel{ 0 };
		std::atomic<int32> g_wheelH{ 0 };
		// Notices since the last update; only zero or nonzero matters.
		std::atomic<int32> g_deviceChanges{ 0 };

		// The keyboard keys that pressedKeys and the any-key flags look at, in order. 42 stands
		// where PrintScreen (44) would be, so PrintScreen never counts as any key.
		constexpr uint8 KeyboardKeyCodes[] = {
			3, 8, 9, 12, 13, 16, 17, 18, 19, 27,
			32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 45, 46,
			160, 161, 162, 163, 164, 165,
			48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
			65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
			96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
			144,
			112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,
			186, 187, 188, 189, 190, 191, 192,
			219, 220, 221, 222,
			226,
		};
		// Catches a code lost or added by accident when the table is edited.
		static_assert(std::size(KeyboardKeyCodes) == 105);

		// Returns the total after the step: 2 with a step of 1 gives 3. A step other than 1 or -1
		// leaves the total alone and returns 1.
		int32 AddStep(std::atomic<int32>& accumulator, const int32 step)
		{
			if (step != 1 && step != -1)
			{
				return 1;
			}
			return accumulator.fetch_add(step) + step;
		}
	}

	CInput::~CInput()
	{
		closePenTablet();
		platform::input::FreeXInput(m_pads.module);
		platform::input::ReleaseJoysticks();
		platform::input::StopInputWatch();
	}

	void CInput::init(const platform::input::WindowHandle hwnd)
	{
		m_hwnd = hwnd;
		platform::input::StartInputWatch(m_hwnd);
		Point screen;
		platform::input::GetCursorPos(screen);
		// Current and previous start equal, so no movement shows before the first update.
		m_mouse.screenPos = m_mouse.previousScreenPos = screen;
		m_mouse.pos = m_mouse.previousPos = platform::input::ScreenToClient(m_hwnd, screen);
		m_mouse.ray = Scene3D::ScreenToRay(Vec2(m_mouse.pos));
		loadPenTablet();
		openPenTablet();
		loadXInput();
		initJoysticks();
		if (IOrvexConfig* config = OrvexEngine::GetConfig())
		{
			m_saveScreenshot = config->getINIReader().getOr<bool>(u"Window.bSaveScreenshot", false);
		}
	}

	void CInput::update()
	{
		if (!m_threadAttached)
		{
			if (!platform::input::AttachThreadInput(m_hwnd))
			{
				Log(1, u"Failed: AttachThreadInput()");
			}
			// Set even when attaching failed, so it is tried, and its failure logged, once.
			m_threadAttached = true;
		}

		// Reads and clears in one step, so a notice that arrives later counts for the next frame.
		// Several notices lead to one rescan.
		const bool deviceChanged = g_deviceChanges.exchange(0) != 0;

		updateKeyboard();

		if (m_saveScreenshot && Input::KeyPrintScreen.clicked())
		{
			Graphics::SaveScreenshot();
		}

		// Replaced once per update, so getCharacters gives the same text for the whole frame.
		m_frameText = m_pendingText.take();

		updatePenTablet(deviceChanged);
		updateJoysticks(deviceChanged);
		updateXInput(deviceChanged);
		updateMouse();
	}

	void CInput::updateKeyboard()
	{
		// The old table must be saved before the clear. If the window is not in the foreground,
		// the new table stays zero, so keys held until then count as released.
		std::memcpy(m_keyboard.previous, m_keyboard.current, sizeof(m_keyboard.current));
		std::memset(m_keyboard.current, 0, sizeof(m_keyboard.current));
		if (platform::input::IsForegroundWindow(m_hwnd))
		{
			uint8 state[256];
			if (platform::input::GetKeyboardState(state))
			{
				for (int i = 0; i < 256; ++i)
				{
					// The top bit means down, the lowest one toggled: 0x81 gives 1, 0x01 gives 0.
					m_keyboard.current[i] = (state[i] >> 7) & 1;
				}
			}
			else
			{
				Log(1, u"Failed: GetKeyboardState()");
			}
		}

		m_keyboard.pressedKeys.clear();
		m_keyboard.anyClicked = m_keyboard.anyPressed = m_keyboard.anyReleased = false;
		for (const uint8 code : KeyboardKeyCodes)
		{
			const bool now = m_keyboard.current[code] == 1;
			const bool before = m_keyboard.previous[code] == 1;
			if (!now && !before)
			{
				continue;
			}
			// A key released in this frame is listed too, so the list can hold a key while
			// anyPressed is false.
			m_keyboard.pressedKeys.push_back(code);
			m_keyboard.anyClicked |= now && !before;
			m_keyboard.anyPressed |= now;
			m_keyboard.anyReleased |= before && !now;
		}
	}

	void CInput::updateMouse()
	{
		m_mouse.wheel = g_wheel.exchange(0);
		m_mouse.wheelH = g_wheelH.exchange(0);
		// The old positions are kept before the new ones overwrite them; the fallback midpoint
		// below needs them as well.
		m_mouse.previousScreenPos = m_mouse.screenPos;
		m_mouse.previousPos = m_mouse.pos;
		platform::input::GetCursorPos(m_mouse.screenPos);
		m_mouse.pos = platform::input::ScreenToClient(m_hwnd, m_mouse.screenPos);
		m_mouse.ray = Scene3D::ScreenToRay(Vec2(m_mouse.pos));

		Point points[2];
		// The second point is the older one in the move history. It is used only if it differs
		// from the previous frame's position; otherwise the midpoint stands in, with integer
		// division: x of 10 and 15 gives 12.
		if (platform::input::GetMouseMovePoints(m_mouse.screenPos, points, 2) == 2
			&& platform::input::ScreenToClient(m_hwnd, points[1]) != m_mouse.previousPos)
		{
			m_mouse.intermediatePos = platform::input::ScreenToClient(m_hwnd, points[1]);
		}
		else
		{
			m_mouse.intermediatePos = { (m_mouse.previousPos.x + m_mouse.pos.x) / 2,
				(m_mouse.previousPos.y + m_mouse.pos.y) / 2 };
		}
	}

	void CInput::appendCharacter(const char16_t character)
	{
		// Waits here until the next update moves it into the frame's text.
		m_pendingText.append(character);
	}

	int32 CInput::addWheel(const int32 step)
	{
		return AddStep(g_wheel, step);
	}

	int32 CInput::addWheelH(const int32 step)
	{
		return AddStep(g_wheelH, step);
	}

	void CInput::notifyDeviceChange()
	{
		// Only counts; the devices are queried by the next update, on the thread that calls it.
		g_deviceChanges.fetch_add(1);
	}

	template <>
	IOrvexInput* createComponent<IOrvexInput>()
	{
		return new CInput();
	}
}
