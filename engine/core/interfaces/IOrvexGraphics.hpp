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

		// The sizes a fullscreen switch may ask for.
		virtual std::vector<Point> getFullscreenResolutions() const = 0;

		virtual bool changeScreenMode(bool fullscreen, int32 width, int32 height) = 0;

		// The back buffer follows a new client size.
		virtual bool ResizeBuffer(int32 width, int32 height) = 0;
	};

	template <>
	IOrvexGraphics* createComponent<IOrvexGraphics>();
}
