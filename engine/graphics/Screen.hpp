// CScreen: on-screen messages.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexScreen.hpp"

namespace orx
{
	class CScreen final : public IOrvexScreen
	{
	public:
		bool init() override { return true; }

		void draw(bool) override {}
	};
}
