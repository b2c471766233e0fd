// CAddon: add-ons.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexAddon.hpp"

namespace orx
{
	class CAddon final : public IOrvexAddon
	{
	public:
		bool update() override { return true; }
	};
}
