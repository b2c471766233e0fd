// CWindow: the main window.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx
{
	class CWindow final : public IOrvexWindow
	{
	public:
		bool create() override { return true; }
	};
}
