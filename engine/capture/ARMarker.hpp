// CARMarker: a detector thread that finds square markers in each new webcam frame and keeps
// them until the caller takes them.
#pragma once
#include <thread>
#include <vector>
#include "engine/core/interfaces/IOrvexARMarker.hpp"
#include "engine/platform/opencv/MarkerDetector.hpp"
#include "engine/platform/opencv/Matrix.hpp"

namespace orx
{
	// The caller's record of a detected marker: corners as doubles, their mean and the perimeter.
	DetectedMarker ToDetectedMarker(const platform::opencv::Marker& marker);

	class CARMarker final : public IOrvexARMarker
	{
	public:
		CARMarker();

		~CARMarker() override;

		bool init() override;

		bool start() override;

		bool isStarted() override;

		void stop() override;

		bool detectStep() override;

		bool hasNewMarkers() override;

		std::vector<DetectedMarker> getMarkers() override;

	private:
		std::thread m_thread;
		bool m_started = false;
		bool m_initialised = false;
		platform::opencv::Matrix m_frame;
		platform::opencv::MarkerDetector m_detector;
		std::vector<platform::opencv::Marker> m_markers;
	};
}
