// MarkerDetector over cv::aruco::detectMarkers.
#include "engine/platform/opencv/MarkerDetector.hpp"
#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>

namespace orx::platform::opencv
{
	// Holds the dictionary and the tunable parameters that detect passes to OpenCV. The setters
	// change these parameters in place, so a setting lasts for the later detect calls until it is
	// set again. Each detect call starts from an empty result and fills it from OpenCV's parallel
	// lists of ids and corners.
	struct MarkerDetector::Impl
	{
		cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_ARUCO_ORIGINAL);
		cv::Ptr<cv::aruco::DetectorParameters> parameters = cv::aruco::DetectorParameters::create();
	};

	MarkerDetector::MarkerDetector()
		: m_impl(std::make_unique<Impl>()) {}

	// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
	MarkerDetector::~MarkerDetector() = default;

	void MarkerDetector::setCornerRefinementMethod(const int method)
	{
		// Line fitting along the contour is OpenCV's contour refinement; the corner-based
		// methods become its sub-pixel refinement.
		switch (method)
		{
		case None:
			m_impl->parameters->cornerRefinementMethod = cv::aruco::CORNER_REFINE_NONE;
			break;
		case Lines:
			m_impl->parameters->cornerRefinementMethod = cv::aruco::CORNER_REFINE_CONTOUR;
			break;
		// Harris, Subpix and any unknown number end up here.
		default:
			m_impl->parameters->cornerRefinementMethod = cv::aruco::CORNER_REFINE_SUBPIX;
			break;
		}
	}

	void MarkerDetector::setMinMaxSize(const double minSize, const double maxSize)
	{
		// OpenCV bounds the perimeter, four sides, by the same share of the longer side.
		m_impl->parameters->minMarkerPerimeterRate = minSize * 4.0;
		// A maxSize of 0.5 becomes a rate of 2.0: in an image 640 wide and 480 high, a perimeter
		// of up to 1280 pixels, or 320 a side.
		m_impl->parameters->maxMarkerPerimeterRate = maxSize * 4.0;
	}

	void MarkerDetector::detect(const Matrix& frame, std::vector<Marker>& markers)
	{
		markers.clear();
		const cv::Mat& image = frame.native();
		// An unsupported frame, like an OpenCV exception below, gives no markers and no error.
		if (image.empty() || image.depth() != CV_8U || (image.channels() != 1 && image.channels() != 3))
		{
			return;
		}
		std::vector<std::vector<cv::Point2f>> corners;
		std::vector<int> ids;
		try
		{
			cv::aruco::detectMarkers(image, m_impl->dictionary, corners, ids, m_impl->parameters);
		}
		catch (const cv::Exception&)
		{
			return;
		}
		markers.resize(ids.size());
		for (size_t i = 0; i < ids.size(); ++i)
		{
			markers[i].id = ids[i];
			for (size_t c = 0; c < 4; ++c)
			{
				markers[i].corners[c] = { corners[i][c].x, corners[i][c].y };
			}
		}
	}
}
