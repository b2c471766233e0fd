// CWindow: the main window.
#include "engine/core/Window.hpp"

namespace orx
{
	template <>
	IOrvexWindow* createComponent<IOrvexWindow>()
	{
		return new CWindow();
	}
}
