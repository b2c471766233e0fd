// CScreen: on-screen messages.
#include "engine/graphics/Screen.hpp"

namespace orx
{
	template <>
	IOrvexScreen* createComponent<IOrvexScreen>()
	{
		return new CScreen();
	}
}
