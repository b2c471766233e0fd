// IOrvexARMarker: the component interface for AR-marker detection, and the caller's record of
// one detected marker.
#pragma once
#include <array>
#include <vector>
#include "engine/base/Vec2.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	struct DetectedMarker
	{
		// Clockwise from the marker's top-left corner.
		std::array<Vec2, 4> corners;
		// The mean of the corners.
		Vec2 center;
		// The sum of the four edge lengths.
		double perimeter = 0;
		// The marker's size in the frame: its perimeter as well.
		double size = 0;
		int32 id = 0;
	};

	class IOrvexARMarker
	{
	public:
		virtual ~IOrvexARMarker() = default;

		virtual bool init() = 0;

		// Starts the detector thread on the webcam's frames (the caller starts the webcam).
		virtual bool start() = 0;

		virtual bool isStarted() = 0;

		virtual void stop() = 0;

		// One step of the detector thread: waits for a new webcam frame and for the last result
		// to be taken, then detects; false ends the thread.
		virtual bool detectStep() = 0;

		virtual bool hasNewMarkers() = 0;

		// The markers of the last frame analysed; empty before start.
		virtual std::vector<DetectedMarker> getMarkers() = 0;
	};

	template <>
	IOrvexARMarker* createComponent<IOrvexARMarker>();
}
