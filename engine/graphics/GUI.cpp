// CGUI: GUI windows and widgets.
#include "engine/graphics/GUI.hpp"

namespace orx
{
	template <>
	IOrvexGUI* createComponent<IOrvexGUI>()
	{
		return new CGUI();
	}
}
