// CInput: WinMM joysticks 0 to 3.
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/services/Input.hpp"

namespace orx
{
	// Polls four WinMM joystick slots and logs when one appears or goes away. Initialisation asks
	// once whether the driver supports joysticks; if not, later updates return at once. Otherwise
	// it runs a first full scan.
	void CInput::initJoysticks()
	{
		m_joysticks.available = platform::input::joyGetNumDevs() != 0;
		if (m_joysticks.available)
		{
			Log(5, u"ジョイスティックを使用できます。");
			updateJoysticks(true);
		}
		else
		{
			Log(5, u"ジョイスティックを使用できません。");
		}
	}

	void CInput::updateJoysticks(const bool deviceChanged)
	{
		using namespace platform::input;
		if (!m_joysticks.available)
		{
			return;
		}
		for (uint32 id = 0; id < 4; ++id)
		{
			// Saved before the reset below wipes the buttons.
			m_joysticks.previousButtons[id] = m_joysticks.info[id].dwButtons;
			m_joysticks.info[id] = JOYINFOEX{};
			m_joysticks.caps[id] = JOYCAPSW{};
			// joyGetPosEx needs the size and flags filled in before the call.
			m_joysticks.info[id].dwSize = sizeof(JOYINFOEX);
			m_joysticks.info[id].dwFlags = JOY_RETURNALL;

			// Evaluated left to right: an unconnected slot is queried only after a device change,
			// and the capabilities only once the position was read.
			const bool failed = (!m_joysticks.connected[id] && !deviceChanged)
				|| joyGetPosEx(id, &m_joysticks.info[id]) != JOYERR_NOERROR
				|| joyGetDevCapsW(id, &m_joysticks.caps[id], sizeof(JOYCAPSW)) != JOYERR_NOERROR;
			if (failed)
			{
				if (m_joysticks.connected[id])
				{
					Log(5, Format(u"ジョイスティック [", id, u"] が切断されました。"));
				}
				m_joysticks.connected[id] = false;
			}
			else
			{
				if (!m_joysticks.connected[id])
				{
					Log(5, Format(u"ジョイスティック [", id, u"] が接続されました。 (ボタン数: ",
						m_joysticks.caps[id].wNumButtons, u')'));
				}
				m_joysticks.connected[id] = true;
			}
		}
	}
}
