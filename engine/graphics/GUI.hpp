// CGUI: GUI windows and widgets.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexGUI.hpp"

namespace orx
{
	class CGUI final : public IOrvexGUI
	{
	public:
		bool init() override { return true; }
	};
}
