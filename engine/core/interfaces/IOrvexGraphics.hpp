// IOrvexGraphics: the component interface for the GPU device and the frame.
#pragma once
#include <vector>
#include "engine/base/Point.hpp"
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

		// The sizes a fullscreen switch may ask for.
		virtual std::vector<Point> getFullscreenResolutions() const = 0;

		virtual bool changeScreenMode(bool fullscreen, int32 width, int32 height) = 0;

		// The back buffer follows a new client size.
		virtual bool ResizeBuffer(int32 width, int32 height) = 0;
	};

	template <>
	IOrvexGraphics* createComponent<IOrvexGraphics>();
}
