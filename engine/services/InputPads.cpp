// CInput: XInput pads.
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/services/Input.hpp"

namespace orx
{
	// Binds the XInput functions at run time and polls four pads through them. The loaded flag
	// guards polling and vibration, so neither calls through a null pointer. It is set only when
	// all three functions were found.
	void CInput::loadXInput()
	{
		const platform::input::XInputLibrary library = platform::input::LoadXInput();
		m_pads.module = library.module;
		if (m_pads.module == nullptr)
		{
			Log(5, u"XInput コントローラーは使用できません。");
			return;
		}
		m_pads.getState = library.getState;
		m_pads.setState = library.setState;
		m_pads.getCapabilities = library.getCapabilities;
		if (m_pads.getState && m_pads.setState && m_pads.getCapabilities)
		{
			// Must precede the first scan, which returns at once while loaded is false.
			m_pads.loaded = true;
			Log(5, u"XInput コントローラーを使用できます。");
			updateXInput(true);
		}
		else
		{
			Log(5, u"XInput 関数のロードでエラーが発生しました。 コントローラーは使用できません。");
		}
	}

	void CInput::updateXInput(const bool deviceChanged)
	{
		if (!m_pads.loaded)
		{
			return;
		}
		for (uint32 pad = 0; pad < 4; ++pad)
		{
			// An empty slot is asked again only after a device change.
			if (!m_pads.connected[pad] && !deviceChanged)
			{
				continue;
			}
			m_pads.previousButtons[pad] = m_pads.state[pad].Gamepad.wButtons;
			if (m_pads.getState(pad, &m_pads.state[pad]) != platform::input::ERROR_SUCCESS)
			{
				if (m_pads.connected[pad])
				{
					Log(5, Format(u"XInput コントローラ [", pad, u"] が切断されました。"));
				}
				m_pads.connected[pad] = false;
				// Keeps the lost pad's last buttons and sticks from staying in the state.
				m_pads.state[pad] = platform::input::XINPUT_STATE{};
			}
			else
			{
				if (!m_pads.connected[pad])
				{
					Log(5, Format(u"XInput コントローラ [", pad, u"] が接続されました。"));
				}
				m_pads.connected[pad] = true;
			}
		}
	}

	void CInput::setVibration(const uint32 pad, const uint16 leftMotor, const uint16 rightMotor)
	{
		if (!m_pads.loaded)
		{
			return;
		}
		platform::input::XINPUT_VIBRATION vibration{ leftMotor, rightMotor };
		// The pad number goes through unchecked, and the result of the call is ignored.
		m_pads.setState(pad, &vibration);
	}
}
