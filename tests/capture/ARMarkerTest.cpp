// Markers drawn with OpenCV on white pictures, moved, rotated and warped, found through the
// webcam and the detector threads with their ids and corners; the caller's record of a marker.
#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>
#include "CaptureTestSupport.hpp"
#include "engine/capture/ARMarker.hpp"

namespace orx::test
{
	namespace ocv = platform::opencv;

	// Checks the conversion to DetectedMarker with numbers worked out by hand, then the way from
	// camera frames to markers on drawn pictures. Picture draws and warps the markers, and Corners
	// takes the same coordinates through the same homography to get the expected corners. StartOn
	// feeds the frames to the webcam, starts the detector after it and waits for a result. Webcam
	// and detector come from the OrvexEngine that a CaptureLog creates, so the detection tests
	// make one first; they stop the detector before the webcam.
	TEST(DetectedMarker, CentreIsTheMeanAndPerimeterTheSumOfTheEdges)
	{
		ocv::Marker square;
		square.corners = { { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } };
		square.id = 42;
		const DetectedMarker marker = ToDetectedMarker(square);
		EXPECT_EQ(marker.center, Vec2(5, 5));
		EXPECT_DOUBLE_EQ(marker.perimeter, 40.0);
		// size carries the perimeter, not the side length of 10.
		EXPECT_DOUBLE_EQ(marker.size, 40.0);
		EXPECT_EQ(marker.id, 42);
		EXPECT_EQ(marker.corners[2], Vec2(10, 10));

		// Unequal edges tell the mean of the corners from other centres: x is (0 + 3 + 3 - 3) / 4
		// = 0.75 and y is (0 + 4 + 10 + 4) / 4 = 4.5. The edges are 5, 6, about 8.49 and 5 long,
		// the last one leading back to the first corner.
		ocv::Marker kite;
		kite.corners = { { { 0, 0 }, { 3, 4 }, { 3, 10 }, { -3, 4 } } };
		const DetectedMarker k = ToDetectedMarker(kite);
		EXPECT_EQ(k.center, Vec2(0.75, 4.5));
		EXPECT_NEAR(k.perimeter, 5 + std::hypot(0.0, 6.0) + std::hypot(6.0, 6.0) + 5, 1e-9);
	}

	namespace
	{
		struct Placed
		{
			int id;
			int x, y, side; // where the marker is drawn before the whole picture is transformed
		};

		// A white 640 x 480 picture with the markers drawn on it, then warped by the homography.
		cv::Mat Picture(const std::vector<Placed>& markers, const cv::Matx33d& warp)
		{
			// This dictionary has the ids 0 to 1023, so a Placed id has to lie in that range.
			const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_ARUCO_ORIGINAL);
			cv::Mat flat(480, 640, CV_8UC1, cv::Scalar(255));
			for (const Placed& m : markers)
			{
				cv::Mat drawn;
				cv::aruco::drawMarker(dictionary, m.id, m.side, drawn, 1);
				// Writes through the view into flat because drawn has the view's size and type;
				// with another size copyTo would allocate new memory and leave flat white. The
				// square must lie inside the picture.
				drawn.copyTo(flat(cv::Rect(m.x, m.y, m.side, m.side)));
			}
			cv::Mat warped;
			// Without WARP_INVERSE_MAP the matrix leads from flat to warped, the same direction in
			// which Corners applies it. Areas that no source pixel reaches turn white, so the warp
			// adds no dark edges.
			cv::warpPerspective(flat, warped, cv::Mat(warp), flat.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
			cv::Mat bgr;
			cv::cvtColor(warped, bgr, cv::COLOR_GRAY2BGR);
			return bgr;
		}

		// The outer corners of a drawn marker after the warp: the edges of its corner pixels,
		// clockwise from its top-left.
		std::array<Vec2, 4> Corners(const Placed& m, const cv::Matx33d& warp)
		{
			// Whole coordinates name the centres of pixels, so the outer edge lies half a pixel
			// before the first one: x = 100 with side 200 runs from 99.5 to 299.5.
			const double x0 = m.x - 0.5, y0 = m.y - 0.5, x1 = x0 + m.side, y1 = y0 + m.side;
			const double flat[4][2] = { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
			std::array<Vec2, 4> result;
			for (int i = 0; i < 4; ++i)
			{
				const cv::Vec3d p = warp * cv::Vec3d(flat[i][0], flat[i][1], 1.0);
				// The division by p[2] matters for Perspective, where it varies from point to
				// point; for the identity and for rotations it is 1.
				result[i] = Vec2(p[0] / p[2], p[1] / p[2]);
			}
			return result;
		}

		// OpenCV returns the upper two rows as doubles; the row 0 0 1 completes them to a
		// homography that warpPerspective and Corners can both use.
		cv::Matx33d Rotation(const double degrees, const double cx, const double cy)
		{
			const cv::Mat r = cv::getRotationMatrix2D(cv::Point2f(static_cast<float>(cx), static_cast<float>(cy)), degrees, 1.0);
			return cv::Matx33d(r.at<double>(0, 0), r.at<double>(0, 1), r.at<double>(0, 2),
				r.at<double>(1, 0), r.at<double>(1, 1), r.at<double>(1, 2), 0, 0, 1);
		}

		cv::Matx33d Perspective()
		{
			// Both lists go clockwise from the top left and are paired by index, so they must keep
			// the same order. The target corners lie inside the picture, so nothing is cut off.
			const cv::Point2f from[4] = { { 0, 0 }, { 640, 0 }, { 640, 480 }, { 0, 480 } };
			const cv::Point2f to[4] = { { 40, 20 }, { 600, 60 }, { 620, 440 }, { 10, 470 } };
			return cv::Matx33d(cv::getPerspectiveTransform(from, to));
		}

		// Starts the registry's webcam on the frames (the adjustment drops the first two) and the
		// detector on it, and waits for the first result.
		void StartOn(const std::vector<cv::Mat>& frames)
		{
			ocv::SetCameraFiles(WriteFrames("frame", frames));
			// A failed ASSERT leaves only this helper, which is why the callers wrap it in
			// ASSERT_NO_FATAL_FAILURE to stop as well.
			ASSERT_TRUE(OrvexEngine::GetWebcam()->init());
			ASSERT_TRUE(OrvexEngine::GetWebcam()->start());
			IOrvexARMarker& detector = *OrvexEngine::GetARMarker();
			ASSERT_TRUE(detector.start());
			EXPECT_TRUE(detector.isStarted());
			ASSERT_TRUE(WaitFor([&] { return detector.hasNewMarkers(); }));
		}
	}

	TEST(ARMarker, FindsDrawnMarkersWithTheirIdsAndCorners)
	{
		struct Case
		{
			const char* name;
			std::vector<Placed> markers;
			cv::Matx33d warp;
		};
		const Case cases[] = {
			{ "upright", { { 7, 100, 80, 200 } }, cv::Matx33d::eye() },
			{ "two at once", { { 1, 40, 60, 150 }, { 1023, 400, 200, 180 } }, cv::Matx33d::eye() },
			{ "rotated by 30 degrees", { { 300, 220, 140, 200 } }, Rotation(30, 320, 240) },
			{ "upside down", { { 512, 200, 120, 220 } }, Rotation(180, 320, 240) },
			{ "seen at a slant", { { 99, 180, 100, 240 } }, Perspective() },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Each case gets a new engine, so no result of the case before can be left when
			// getMarkers is called ahead of the start.
			CaptureLog log;
			const cv::Mat picture = Picture(c.markers, c.warp);
			IOrvexARMarker& detector = *OrvexEngine::GetARMarker();
			EXPECT_TRUE(detector.getMarkers().empty()) << "before start";
			ASSERT_NO_FATAL_FAILURE(StartOn({ picture, picture, picture }));
			// Takes the result, after which hasNewMarkers is false until the next one.
			const std::vector<DetectedMarker> found = detector.getMarkers();
			EXPECT_FALSE(detector.hasNewMarkers());
			ASSERT_EQ(found.size(), c.markers.size());
			for (const Placed& placed : c.markers)
			{
				SCOPED_TRACE(placed.id);
				// Markers are looked up by id because their order in the result is not relied on;
				// the equal counts above rule out extra ones.
				const auto match = std::find_if(found.begin(), found.end(), [&](const DetectedMarker& m) { return m.id == placed.id; });
				ASSERT_NE(match, found.end());
				const std::array<Vec2, 4> expected = Corners(placed, c.warp);
				for (int i = 0; i < 4; ++i)
				{
					// Corners are compared index by index, so corner 0 must be the marker's own
					// top left even when it is turned. In the upside down case it goes from
					// (199.5, 119.5) to (440.5, 360.5), the lower right in the picture.
					EXPECT_NEAR(match->corners[i].x, expected[i].x, 1.5) << "corner " << i;
					EXPECT_NEAR(match->corners[i].y, expected[i].y, 1.5) << "corner " << i;
				}
			}
			detector.stop();
			EXPECT_FALSE(detector.isStarted());
			OrvexEngine::GetWebcam()->stop();
		}
	}

	TEST(ARMarker, OnlyMarkersFrom3To50PercentOfTheLongerSideAreFound)
	{
		// The picture is 640 wide: sides of 19.2 to 320 pixels.
		struct Case { int side; bool found; };
		// In percent of 640 the sides are 2.5, 3.75, about 47 and about 59, two of them on either
		// side of a limit.
		const Case cases[] = { { 16, false }, { 24, true }, { 300, true }, { 380, false } };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.side);
			CaptureLog log;
			// Centres the marker on (240, 240), so the largest still fits: 380 pixels run from 50
			// to 430 of the 480 rows. It is missed for its size, not because it is cut off.
			const cv::Mat picture = Picture({ { 3, 240 - c.side / 2, 240 - c.side / 2, c.side } }, cv::Matx33d::eye());
			ASSERT_NO_FATAL_FAILURE(StartOn({ picture, picture, picture }));
			IOrvexARMarker& detector = *OrvexEngine::GetARMarker();
			const std::vector<DetectedMarker> found = detector.getMarkers();
			EXPECT_EQ(found.size(), c.found ? 1u : 0u);
			// The EXPECT above does not end the test, so an empty result has to be ruled out
			// before found[0] is read.
			if (c.found && !found.empty())
			{
				EXPECT_EQ(found[0].id, 3);
			}
			detector.stop();
			OrvexEngine::GetWebcam()->stop();
		}
	}

	TEST(ARMarker, AFrameWithoutMarkersGivesAnEmptyResult)
	{
		CaptureLog log;
		const cv::Mat white(480, 640, CV_8UC3, cv::Scalar(255, 255, 255));
		ASSERT_NO_FATAL_FAILURE(StartOn({ white, white, white }));
		IOrvexARMarker& detector = *OrvexEngine::GetARMarker();
		// StartOn has already waited for hasNewMarkers, so a frame without markers does count as a
		// new result.
		EXPECT_TRUE(detector.getMarkers().empty());
		detector.stop();
		OrvexEngine::GetWebcam()->stop();
	}

	TEST(ARMarker, StopEndsADetectorWaitingForItsResultToBeTaken)
	{
		CaptureLog log;
		const cv::Mat picture = Picture({ { 5, 200, 140, 200 } }, cv::Matx33d::eye());
		// Frames keep coming, so the detector has a new frame but must wait for its last result.
		ASSERT_NO_FATAL_FAILURE(StartOn(std::vector<cv::Mat>(40, picture)));
		IOrvexARMarker& detector = *OrvexEngine::GetARMarker();
		// getMarkers has not been called yet, so the first result is still waiting. Stopping must
		// end that wait and also drop the result, as the checks below expect.
		detector.stop();
		EXPECT_FALSE(detector.isStarted());
		EXPECT_FALSE(detector.hasNewMarkers());
		// The line reports the end of the thread, which the cleared started flag alone would not
		// show.
		EXPECT_TRUE(log.contains("ARMarker スレッドを終了しました。"));
		EXPECT_TRUE(detector.getMarkers().empty()) << "stopped";
		OrvexEngine::GetWebcam()->stop();
	}
}
