// CD3D11Graphics: the GPU device and the frame.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexGraphics.hpp"

namespace orx
{
	class CD3D11Graphics final : public IOrvexGraphics
	{
	public:
		bool init() override { return true; }

		void clear() override {}

		void drawGUI() override {}

		bool render() override { return true; }

		bool present() override { return true; }

		std::vector<Point> getFullscreenResolutions() const override { return {}; }

		bool changeScreenMode(bool, int32, int32) override { return false; }

		bool ResizeBuffer(int32, int32) override { return true; }
	};
}
