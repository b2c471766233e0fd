// CFont: fonts and text.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexFont.hpp"

namespace orx
{
	class CFont final : public IOrvexFont
	{
	public:
		bool init() override { return true; }
	};
}
