// CWebcam: the capture thread reads, converts and counts frames; readers copy under the frame lock.
#include "engine/capture/Webcam.hpp"
#include <atomic>
#include <mutex>
#include <system_error>
#include "engine/api/Log.hpp"
#include "engine/api/Texture.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/time/Clock.hpp"

namespace orx
{
	namespace
	{
		namespace cv = platform::opencv;

		// Capture states.
		constexpr int32 Idle = 0;
		constexpr int32 Running = 1;
		constexpr int32 StopRequested = 2;

		std::atomic<int32> g_state{ Idle };
		std::atomic<uint32> g_newFrames{ 0 };
		std::atomic<uint32> g_newMats{ 0 };
		std::atomic<bool> g_adjusted{ false };
		std::mutex g_frameLock;

		// Sleeps up to milliseconds, ending early when a stop is requested.
		void WaitUnlessStopped(const uint32 milliseconds)
		{
			for (uint32 waited = 0; waited < milliseconds && g_state.load() != StopRequested; waited += 10)
			{
				platform::time::SleepMilliseconds(10);
			}
		}
	}

	CWebcam::CWebcam()
		: m_capture(std::make_unique<cv::VideoCapture>())
	{
		// A new component has no frames yet, whatever an earlier one left in the shared counters.
		if (g_state.load() == Idle)
		{
			g_newFrames = 0;
			g_newMats = 0;
			g_adjusted = false;
		}
	}

	CWebcam::~CWebcam()
	{
		stop();
		m_frame.release();
		m_image.clear();
		m_capture.reset();
	}

	bool CWebcam::init()
	{
		cv::SetUseOptimized(true);
		if (m_capture->open(0))
		{
			m_available = true;
			Log(5, u"カメラが初期化されました。");
			m_capture->release();
			return true;
		}
		Log(1, u"カメラの初期化に失敗しました。");
		return false;
	}

	bool CWebcam::start()
	{
		if (m_failed)
		{
			return false;
		}
		if (!m_available)
		{
			IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
			notifier->post(static_cast<int32>(NotifierRequest::InitWebcam));
			while (!notifier->getResult())
			{
				platform::time::SleepMilliseconds(1);
			}
			if (!m_available)
			{
				m_failed = true;
				return false;
			}
		}
		if (m_started)
		{
			return true;
		}
		g_state = Running;
		try
		{
			m_thread = std::thread([this] { captureThread(); });
		}
		catch (const std::system_error&)
		{
			g_state = Idle;
			Log(1, u"Webcam スレッドの作成に失敗しました。");
			return false;
		}
		m_started = true;
		return true;
	}

	void CWebcam::captureThread()
	{
		Log(5, u"Webcam スレッドを開始しました。");
		if (!m_capture->open(0))
		{
			return;
		}
		m_emptyFrames = 0;
		bool adjusted = g_adjusted.load();
		while (grabFrame(*m_capture, adjusted))
		{
			adjusted = true;
			g_adjusted = true;
		}
		m_capture->release();
		g_adjusted = false;
	}

	bool CWebcam::grabFrame(cv::VideoCapture& capture, const bool adjusted)
	{
		if (g_state.load() == StopRequested)
		{
			return false;
		}
		if (!adjusted)
		{
			capture.set(cv::CapPropFrameWidth, 640.0);
			capture.set(cv::CapPropFrameHeight, 480.0);
			Log(5, u"Webcam の映像を調整しています...");
			// The first frames of a camera are often dark or of the wrong size; they are dropped.
			cv::Matrix dropped;
			capture >> dropped;
			{
				std::lock_guard<std::mutex> lock(g_frameLock);
				m_image.resize(m_width, m_height, Color(255, 255, 255, 255));
			}
			WaitUnlessStopped(1000);
			capture >> dropped;
			Log(5, u"Webcam の映像の調整が完了しました。");
		}
		if (publishFrame(capture))
		{
			m_emptyFrames = 0;
			++g_newFrames;
			++g_newMats;
			return true;
		}
		// An empty frame: the camera is gone or has nothing yet. Wait a little rather than spin,
		// and give up once frames have stopped for good.
		if (++m_emptyFrames >= EmptyFramesBeforeGivingUp)
		{
			Log(1, u"Webcam の映像を取得できなくなりました。");
			return false;
		}
		platform::time::SleepMilliseconds(EmptyFramePauseMs);
		return true;
	}

	bool CWebcam::publishFrame(cv::VideoCapture& capture)
	{
		cv::Matrix read;
		capture >> read;
		// Frames of other sizes and types become 640 x 480 BGR first, so the conversion below
		// reads exactly width x height x 3 bytes.
		cv::Matrix frame;
		if (!cv::NormaliseFrame(read, static_cast<int>(m_width), static_cast<int>(m_height), frame))
		{
			return false;
		}
		std::lock_guard<std::mutex> lock(g_frameLock);
		m_frame = std::move(frame);
		m_image.resize(m_width, m_height);
		Color* pixel = m_image.data();
		for (uint32 y = 0; y < m_height; ++y)
		{
			const uint8* row = m_frame.data() + y * m_frame.step();
			for (uint32 x = 0; x < m_width; ++x, ++pixel)
			{
				const uint8* bgr = row + x * 3;
				*pixel = Color(bgr[2], bgr[1], bgr[0], 255);
			}
		}
		return true;
	}

	void CWebcam::stop()
	{
		if (g_state.load() != Running)
		{
			return;
		}
		Log(5, u"Webcam を停止します。");
		g_state = StopRequested;
		if (m_thread.joinable())
		{
			m_thread.join();
		}
		Log(5, u"Webcam スレッドを終了しました。");
		m_started = false;
		g_newFrames = 0;
		g_state = Idle;
	}

	bool CWebcam::isStarted()
	{
		return m_started;
	}

	bool CWebcam::hasNewFrame()
	{
		return g_newFrames.load() != 0;
	}

	bool CWebcam::hasNewMat()
	{
		return g_newMats.load() != 0;
	}

	bool CWebcam::getFrame(DynamicTexture& texture)
	{
		if (texture.width() != m_width || texture.height() != m_height)
		{
			texture = DynamicTexture(m_width, m_height, 28);
		}
		{
			std::lock_guard<std::mutex> lock(g_frameLock);
			texture.fill(m_image);
		}
		g_newFrames = 0;
		return true;
	}

	bool CWebcam::getFrame(Image& image)
	{
		if (!m_started)
		{
			image.clear();
			return false;
		}
		{
			std::lock_guard<std::mutex> lock(g_frameLock);
			image = m_image;
		}
		g_newFrames = 0;
		return true;
	}

	bool CWebcam::getMat(cv::Matrix& mat)
	{
		{
			std::lock_guard<std::mutex> lock(g_frameLock);
			mat = m_frame;
		}
		g_newMats = 0;
		return true;
	}

	template <>
	IOrvexWebcam* createComponent<IOrvexWebcam>()
	{
		return new CWebcam();
	}
}
