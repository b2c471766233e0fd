// CSystem: start-up, the per-frame update and exit events.
// Placeholder until the component is built: start-up succeeds and the first update ends the loop.
#pragma once
#include "engine/core/interfaces/IOrvexSystem.hpp"

namespace orx
{
	class CSystem final : public IOrvexSystem
	{
	public:
		bool init() override { return true; }

		bool update() override { return false; }

		void postExitEvent(uint32) override {}

		void closeWindows() override {}
	};
}
