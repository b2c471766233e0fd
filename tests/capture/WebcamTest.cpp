// The webcam over a camera that reads image files: frames of every size and type become
// 640 x 480 BGR and RGBA, the end of the files ends capture, and the start-up paths.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include "CaptureTestSupport.hpp"
#include "engine/api/Image.hpp"
#include "engine/capture/Webcam.hpp"
#include "engine/platform/opencv/Matrix.hpp"

namespace orx::test
{
	namespace ocv = platform::opencv;

	namespace
	{
		// The BGR bytes of the matrix at (x, y).
		cv::Vec3b At(const ocv::Matrix& mat, const int x, const int y)
		{
			// OpenCV takes the row before the column, so x and y change places here.
			return mat.native().at<cv::Vec3b>(y, x);
		}
	}

	// Calls grabFrame directly on the test's own capture, without the webcam's thread, so each
	// step handles exactly one file and can be checked before the next.
	TEST(WebcamFrames, EveryReadableFrameBecomesTheFixedSizeAndTheRestIsSkipped)
	{
		CaptureLog log;
		// A 640 x 480 frame whose left half is one colour and right half another.
		cv::Mat halves(480, 640, CV_8UC3, cv::Scalar(10, 20, 30));
		halves(cv::Rect(320, 0, 320, 480)).setTo(cv::Scalar(200, 150, 100));
		// Scaling 16 bits to 8 divides by 256, or nearly so: 0x8000 is 32768 and becomes 128.
		cv::Mat grey16(240, 320, CV_16UC1, cv::Scalar(0x8000));
		struct Case
		{
			const char* name;
			cv::Mat frame;
			const char* file;
			bool used; // false: skipped, the last frame stays
			cv::Vec3b left, right; // BGR at (10, 240) and (630, 240)
		};
		// The order of the rows matters. The float frame is skipped, so it expects the 77 of the
		// grey row before it. PNG and this TIFF keep samples exactly, and flat colours survive
		// scaling, so the bytes can be compared for equality. The alpha of 0 is dropped and must
		// not darken the colour.
		const Case cases[] = {
			{ "640 x 480 BGR", halves, "a.png", true, { 10, 20, 30 }, { 200, 150, 100 } },
			{ "smaller, scaled up", cv::Mat(240, 320, CV_8UC3, cv::Scalar(1, 2, 3)), "b.png", true, { 1, 2, 3 }, { 1, 2, 3 } },
			{ "larger, scaled down", cv::Mat(720, 1280, CV_8UC3, cv::Scalar(9, 8, 7)), "c.png", true, { 9, 8, 7 }, { 9, 8, 7 } },
			{ "one pixel", cv::Mat(1, 1, CV_8UC3, cv::Scalar(50, 60, 70)), "d.png", true, { 50, 60, 70 }, { 50, 60, 70 } },
			{ "grey", cv::Mat(480, 640, CV_8UC1, cv::Scalar(77)), "e.png", true, { 77, 77, 77 }, { 77, 77, 77 } },
			{ "float samples", cv::Mat(480, 640, CV_32FC1, cv::Scalar(0.5)), "f.tiff", false, { 77, 77, 77 }, { 77, 77, 77 } },
			{ "with alpha", cv::Mat(480, 640, CV_8UC4, cv::Scalar(5, 6, 7, 0)), "g.png", true, { 5, 6, 7 }, { 5, 6, 7 } },
			{ "16-bit grey", grey16, "h.png", true, { 128, 128, 128 }, { 128, 128, 128 } },
		};
		std::vector<std::string> files;
		for (const Case& c : cases)
		{
			ASSERT_TRUE(cv::imwrite(c.file, c.frame)) << c.name;
			files.push_back(c.file);
		}
		// The files are set before the capture is opened below, and are then read one for each
		// grabFrame.
		ocv::SetCameraFiles(files);

		CWebcam webcam;
		ocv::VideoCapture capture;
		ASSERT_TRUE(capture.open(0));
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Returns true for a skipped frame as well; false is kept for the end of capture.
			ASSERT_TRUE(webcam.grabFrame(capture, true));
			ASSERT_EQ(webcam.hasNewMat(), c.used);
			ocv::Matrix mat;
			// Succeeds after a skipped frame too, handing out the last good one, and clears the
			// new-frame flag for the next row.
			ASSERT_TRUE(webcam.getMat(mat));
			EXPECT_FALSE(webcam.hasNewMat());
			ASSERT_EQ(mat.rows(), 480);
			ASSERT_EQ(mat.cols(), 640);
			ASSERT_EQ(mat.type(), ocv::MatrixType::U8C3);
			EXPECT_EQ(At(mat, 10, 240), c.left);
			EXPECT_EQ(At(mat, 630, 240), c.right);
			EXPECT_EQ(At(mat, 0, 0), c.left);
			EXPECT_EQ(At(mat, 639, 479), c.right);
		}
	}

	TEST(WebcamFrames, FramesThatStopEndCaptureAfterAPauseEach)
	{
		CaptureLog log;
		// A missing file reads as an empty frame, like a camera that was pulled out.
		ocv::SetCameraFiles(std::vector<std::string>{ "missing.png" });
		CWebcam webcam;
		ocv::VideoCapture capture;
		ASSERT_TRUE(capture.open(0));
		uint32 steps = 0;
		while (webcam.grabFrame(capture, true))
		{
			++steps;
			// Bounds the loop, so a capture that never returned false would fail the test instead
			// of hanging it.
			ASSERT_LT(steps, 10 * CWebcam::EmptyFramesBeforeGivingUp) << "capture never gives up";
		}
		// The call that returned false was not counted in steps, hence the 1 added.
		EXPECT_EQ(steps + 1, CWebcam::EmptyFramesBeforeGivingUp);
		EXPECT_FALSE(webcam.hasNewMat());
		EXPECT_TRUE(log.contains("Webcam の映像を取得できなくなりました。"));
	}

	TEST(WebcamFrames, AnEmptyFrameBetweenGoodOnesKeepsTheLastFrame)
	{
		CaptureLog log;
		const std::vector<std::string> good = WriteFrames("good", { cv::Mat(480, 640, CV_8UC3, cv::Scalar(40, 50, 60)) });
		// The good file stands on both sides of the missing one, so the last step shows that
		// capture recovers.
		ocv::SetCameraFiles(std::vector<std::string>{ good[0], "missing.png", good[0] });
		CWebcam webcam;
		ocv::VideoCapture capture;
		ASSERT_TRUE(capture.open(0));
		ASSERT_TRUE(webcam.grabFrame(capture, true));
		ocv::Matrix first;
		// Clears the flag, so that the check after the empty frame cannot be answered by the first
		// one.
		webcam.getMat(first);
		ASSERT_TRUE(webcam.grabFrame(capture, true)) << "one empty frame does not end capture";
		EXPECT_FALSE(webcam.hasNewMat());
		ocv::Matrix kept;
		webcam.getMat(kept);
		ASSERT_FALSE(kept.empty());
		EXPECT_EQ(At(kept, 5, 5), cv::Vec3b(40, 50, 60));
		ASSERT_TRUE(webcam.grabFrame(capture, true));
		EXPECT_TRUE(webcam.hasNewMat());
	}

	TEST(Webcam, RunsOnItsThreadUntilTheFilesEndAndShowsTheAdjustmentOnEachStart)
	{
		CaptureLog log;
		// The adjustment drops two frames; the capture then publishes the last two.
		ocv::SetCameraFiles(WriteFrames("run", {
			cv::Mat(480, 640, CV_8UC3, cv::Scalar(0, 0, 0)),
			cv::Mat(480, 640, CV_8UC3, cv::Scalar(0, 0, 0)),
			cv::Mat(480, 640, CV_8UC3, cv::Scalar(0, 0, 255)),
			cv::Mat(240, 320, CV_8UC3, cv::Scalar(255, 0, 0)),
		}));
		IOrvexWebcam& webcam = *OrvexEngine::GetWebcam();
		// Starts with pixels in it, so the test can see that a failed getFrame empties the image.
		Image image(4, 4);
		EXPECT_FALSE(webcam.getFrame(image)) << "before start";
		EXPECT_FALSE(image);

		// Done on the test's own thread, so the start below has no need of a window thread to open
		// the camera.
		ASSERT_TRUE(webcam.init());
		EXPECT_TRUE(log.contains("カメラが初期化されました。"));
		ASSERT_TRUE(webcam.start());
		EXPECT_TRUE(webcam.isStarted());
		// By the time this message appears the last file has been read, so the frame fetched below
		// is the final one and not the red one before it.
		ASSERT_TRUE(WaitFor([&] { return log.contains("Webcam の映像を取得できなくなりました。"); }));
		// The end of the files does not reset the started state; that takes a stop().
		EXPECT_TRUE(webcam.isStarted()) << "started until stop";
		EXPECT_TRUE(webcam.hasNewFrame());
		ASSERT_TRUE(webcam.getFrame(image));
		EXPECT_FALSE(webcam.hasNewFrame());
		ASSERT_EQ(image.width(), 640u);
		ASSERT_EQ(image.height(), 480u);
		// The last file is BGR (255, 0, 0) at 320 x 240, so a blue RGBA pixel at both corners
		// shows the scaling and the channel swap together.
		EXPECT_EQ(image.data()[0], Color(0, 0, 255, 255));
		EXPECT_EQ(image.data()[640 * 480 - 1], Color(0, 0, 255, 255));
		EXPECT_EQ(log.count("Webcam の映像を調整しています..."), 1u);
		EXPECT_EQ(log.count("Webcam の映像の調整が完了しました。"), 1u);

		webcam.stop();
		EXPECT_FALSE(webcam.isStarted());
		EXPECT_TRUE(log.contains("Webcam を停止します。"));
		// Checked without waiting, so stop() must not return before the thread has ended.
		EXPECT_TRUE(log.contains("Webcam スレッドを終了しました。"));

		// Starts again without another init(); the counts of 2 show that the adjustment runs for
		// each start and not just the first.
		ASSERT_TRUE(webcam.start());
		ASSERT_TRUE(WaitFor([&] { return log.count("Webcam の映像の調整が完了しました。") == 2; }));
		EXPECT_EQ(log.count("Webcam の映像を調整しています..."), 2u);
		webcam.stop();
		EXPECT_EQ(log.count("Webcam スレッドを開始しました。"), 2u);
	}

	TEST(Webcam, StopEndsTheAdjustmentPromptly)
	{
		CaptureLog log;
		ocv::SetCameraFiles(WriteFrames("one", { cv::Mat(480, 640, CV_8UC3) }));
		IOrvexWebcam& webcam = *OrvexEngine::GetWebcam();
		ASSERT_TRUE(webcam.init());
		ASSERT_TRUE(webcam.start());
		// Waits until the adjustment has begun, so that stop() falls into it and not before it.
		ASSERT_TRUE(WaitFor([&] { return log.contains("Webcam の映像を調整しています..."); }));
		webcam.stop();
		EXPECT_FALSE(webcam.isStarted());
		// Frames read during the adjustment are not published.
		EXPECT_FALSE(webcam.hasNewFrame());
	}

	namespace
	{
		// Serves the webcam's request on a thread standing in for the window thread.
		class WindowThread
		{
		public:
			WindowThread()
				: m_thread([this] {
					// Polls about once a millisecond. The calling test is blocked inside start()
					// meanwhile, which is why this needs a thread of its own.
					while (!m_quit)
					{
						IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
						if (notifier->getRequest() == static_cast<int32>(NotifierRequest::InitWebcam))
						{
							// Counted before complete() lets the waiting start() go on, so a test
							// that reads served right after start() sees the new value.
							++served;
							notifier->complete(OrvexEngine::GetWebcam()->init());
						}
						std::this_thread::sleep_for(std::chrono::milliseconds(1));
					}
				}) {}

			~WindowThread()
			{
				// Must come before the join, which would otherwise wait for a loop that never
				// ends.
				m_quit = true;
				m_thread.join();
			}

			std::atomic<int> served{ 0 };

		private:
			std::atomic<bool> m_quit{ false };
			// Declared last, so that served and m_quit are initialised before the thread starts to
			// use them.
			std::thread m_thread;
		};
	}

	TEST(Webcam, AFirstStartOpensTheCameraOnTheWindowThread)
	{
		CaptureLog log;
		ocv::SetCameraFiles(WriteFrames("w", { cv::Mat(480, 640, CV_8UC3) }));
		// Has to be running before start(), which waits for its request to be answered.
		WindowThread window;
		IOrvexWebcam& webcam = *OrvexEngine::GetWebcam();
		// init() has not been called, so start() asks for it through the notifier. The second
		// start below finds the webcam running and sends no further request.
		ASSERT_TRUE(webcam.start());
		EXPECT_EQ(window.served.load(), 1);
		EXPECT_TRUE(log.contains("カメラが初期化されました。"));
		ASSERT_TRUE(webcam.start()) << "already started";
		EXPECT_EQ(window.served.load(), 1);
		webcam.stop();
	}

	TEST(Webcam, ACameraThatDoesNotOpenRefusesEveryStart)
	{
		CaptureLog log;
		// With an empty list the camera does not open, so init() fails on the window thread and
		// start() passes the refusal on.
		ocv::SetCameraFiles(std::vector<std::string>{});
		WindowThread window;
		IOrvexWebcam& webcam = *OrvexEngine::GetWebcam();
		EXPECT_FALSE(webcam.start());
		EXPECT_TRUE(log.contains("カメラの初期化に失敗しました。"));
		EXPECT_EQ(window.served.load(), 1);
		// Even once a camera is there, the component does not try again.
		ocv::SetCameraFiles(WriteFrames("late", { cv::Mat(480, 640, CV_8UC3) }));
		EXPECT_FALSE(webcam.start());
		// Still 1: the second refusal comes from the remembered failure, without a new request to
		// the window thread.
		EXPECT_EQ(window.served.load(), 1);
		EXPECT_FALSE(webcam.isStarted());
	}
}
