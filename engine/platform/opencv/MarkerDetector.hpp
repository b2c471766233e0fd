// A square-marker detector shaped like the ArUco library's MarkerDetector, over OpenCV's aruco
// module with the original ArUco dictionary.
#pragma once
#include <array>
#include <memory>
#include <vector>
#include "engine/platform/opencv/Matrix.hpp"

namespace orx::platform::opencv
{
	struct Point2f
	{
		float x = 0;
		float y = 0;
	};

	struct Marker
	{
		// Clockwise from the marker's top-left corner, in pixels.
		std::array<Point2f, 4> corners;
		int id = -1;
	};

	class MarkerDetector
	{
	public:
		// Refinement methods as the ArUco library numbers them.
		static constexpr int None = 0;
		static constexpr int Harris = 1;
		static constexpr int Subpix = 2;
		static constexpr int Lines = 3;

		MarkerDetector();

		~MarkerDetector();

		MarkerDetector(const MarkerDetector&) = delete;
		MarkerDetector& operator=(const MarkerDetector&) = delete;

		void setCornerRefinementMethod(int method);

		// The smallest and largest marker side as a share of the image's longer side.
		void setMinMaxSize(double minSize, double maxSize);

		// Finds the markers of an 8-bit grey or BGR frame; markers is replaced. Without the
		// camera's parameters no pose is computed.
		void detect(const Matrix& frame, std::vector<Marker>& markers);

	private:
		struct Impl;
		std::unique_ptr<Impl> m_impl;
	};
}
