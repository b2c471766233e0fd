// CInternet: HTTP download and browser launch.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexInternet.hpp"

namespace orx
{
	class CInternet final : public IOrvexInternet
	{
	public:
		void update() override {}
	};
}
