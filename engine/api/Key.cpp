// Key: reads of the input component's current and previous key tables.
#include "engine/api/Key.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	namespace
	{
		// Null when there is no input component, and the three reads below then answer false.
		const KeyboardState* Keyboard()
		{
			IOrvexInput* input = OrvexEngine::GetInput();
			return input ? &input->getKeyboard() : nullptr;
		}
	}

	bool Key::pressed() const
	{
		const KeyboardState* keyboard = Keyboard();
		return keyboard && keyboard->current[m_code] == 1;
	}

	bool Key::clicked() const
	{
		const KeyboardState* keyboard = Keyboard();
		// True for one frame per press: a key still held in the next frame has 1 in both tables.
		return keyboard && keyboard->current[m_code] == 1 && keyboard->previous[m_code] == 0;
	}

	bool Key::released() const
	{
		const KeyboardState* keyboard = Keyboard();
		return keyboard && keyboard->previous[m_code] == 1 && keyboard->current[m_code] == 0;
	}
}
