// IOrvexGraphics: the component interface for the GPU device and the frame.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexGraphics
	{
	public:
		virtual ~IOrvexGraphics() = default;

		virtual bool init() = 0;

		// Clears the render targets for the next frame.
		virtual void clear() = 0;

		// Draws the GUI windows into the 2D batch.
		virtual void drawGUI() = 0;

		// Composes the frame; false ends the frame loop.
		virtual bool render() = 0;

		// Shows the composed frame; false ends the frame loop.
		virtual bool present() = 0;
	};

	template <>
	IOrvexGraphics* createComponent<IOrvexGraphics>();
}
