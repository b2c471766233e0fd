// CSplash: the splash window.
// Placeholder until the component is built: showing succeeds and closing does nothing.
#pragma once
#include "engine/core/interfaces/IOrvexSplash.hpp"

namespace orx
{
	class CSplash final : public IOrvexSplash
	{
	public:
		bool show() override { return true; }

		void setAlpha(int32, uint8) override {}

		void close(bool) override {}
	};
}
