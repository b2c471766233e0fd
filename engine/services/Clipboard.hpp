// CClipboard: the clipboard.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexClipboard.hpp"

namespace orx
{
	class CClipboard final : public IOrvexClipboard
	{
	public:
		void setWindow() override {}
	};
}
