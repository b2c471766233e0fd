// CSplash: "engine/splash.png" in a borderless window centred on the screen while the engine
// starts, growing opaque step by step.
#pragma once
#include "engine/base/String.hpp"
#include "engine/core/interfaces/IOrvexSplash.hpp"

namespace orx
{
	class CSplash final : public IOrvexSplash
	{
	public:
		~CSplash() override;

		bool show() override;

		void setAlpha(int32 sleepMs, uint8 alpha) override;

		void close(bool immediate) override;

	private:
		String m_className;

		// Width and height of the picture.
		int32 m_size[2] = { 0, 0 };

		bool m_shown = false;
	};
}
