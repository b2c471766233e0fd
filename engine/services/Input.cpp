// CInput: keyboard, mouse, pads, joysticks and pen tablets.
#include "engine/services/Input.hpp"

namespace orx
{
	template <>
	IOrvexInput* createComponent<IOrvexInput>()
	{
		return new CInput();
	}
}
