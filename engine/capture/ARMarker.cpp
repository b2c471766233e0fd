// CARMarker: the detector thread takes webcam matrices and writes results under the result lock.
#include "engine/capture/ARMarker.hpp"
#include <atomic>
#include <mutex>
#include <system_error>
#include "engine/api/Log.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/time/Clock.hpp"

namespace orx
{
	namespace
	{
		// Detector states.
		constexpr int32 Idle = 0;
		constexpr int32 Running = 1;
		constexpr int32 StopRequested = 2;

		std::atomic<int32> g_state{ Idle };
		// Doubles as the handshake: while it is nonzero the detector leaves m_markers alone, and
		// getMarkers zeroes it to allow the next detection. Like the state and the lock, it is
		// shared by every CARMarker.
		std::atomic<uint32> g_newResults{ 0 };
		std::mutex g_resultLock;
	}

	DetectedMarker ToDetectedMarker(const platform::opencv::Marker& marker)
	{
		DetectedMarker result;
		for (size_t i = 0; i < 4; ++i)
		{
			result.corners[i] = Vec2(marker.corners[i].x, marker.corners[i].y);
			result.center += result.corners[i];
		}
		result.center = result.center / 4.0;
		for (size_t i = 0; i < 4; ++i)
		{
			// The % 4 joins the last corner back to the first: corners (0, 0), (2, 0), (2, 2), (0,
			// 2) give center (1, 1) and perimeter 8.
			result.perimeter += (result.corners[(i + 1) % 4] - result.corners[i]).length();
		}
		result.size = result.perimeter;
		result.id = marker.id;
		return result;
	}

	CARMarker::CARMarker()
	{
		// A new component has no results yet.
		if (g_state.load() == Idle)
		{
			g_newResults = 0;
		}
	}

	CARMarker::~CARMarker()
	{
		stop();
	}

	bool CARMarker::init()
	{
		m_initialised = true;
		m_detector.setCornerRefinementMethod(platform::opencv::MarkerDetector::Lines);
		m_detector.setMinMaxSize(0.03, 0.5);
		return true;
	}

	bool CARMarker::start()
	{
		if (!m_initialised)
		{
			init();
		}
		if (m_started)
		{
			return true;
		}
		// Set before the thread exists because stop() returns without joining unless the state is
		// Running; the catch puts Idle back.
		g_state = Running;
		try
		{
			m_thread = std::thread([this] {
				Log(5, u"ARMarker スレッドを開始しました。");
				while (detectStep())
				{
				}
			});
		}
		catch (const std::system_error&)
		{
			g_state = Idle;
			Log(1, u"ARMarker スレッドの作成に失敗しました。");
			return false;
		}
		m_started = true;
		return true;
	}

	bool CARMarker::detectStep()
	{
		if (g_state.load() == StopRequested)
		{
			return false;
		}
		IOrvexWebcam* webcam = OrvexEngine::GetWebcam();
		while (!webcam->hasNewMat())
		{
			if (g_state.load() == StopRequested)
			{
				return false;
			}
			platform::time::SleepMilliseconds(1);
		}
		webcam->getMat(m_frame);
		// The previous result must be taken first; the frame lock is no longer held here.
		std::unique_lock<std::mutex> lock(g_resultLock, std::defer_lock);
		// The lock is only tried, never waited for, so each round of this wait can still notice a
		// stop request.
		while (g_newResults.load() != 0 || !lock.try_lock())
		{
			if (g_state.load() == StopRequested)
			{
				return false;
			}
			platform::time::SleepMilliseconds(1);
		}
		m_detector.detect(m_frame, m_markers);
		lock.unlock();
		// Raised after the detection is complete, so a nonzero count means m_markers is ready to
		// copy.
		++g_newResults;
		return true;
	}

	void CARMarker::stop()
	{
		if (g_state.load() != Running)
		{
			return;
		}
		Log(5, u"ARMarker を停止します。");
		g_state = StopRequested;
		g_newResults = 0;
		if (m_thread.joinable())
		{
			m_thread.join();
		}
		Log(5, u"ARMarker スレッドを終了しました。");
		m_started = false;
		// Zeroing the count before the join can let a waiting detector through for one last
		// detection, which raises it again; hence the second reset.
		g_newResults = 0;
		// Idle has to wait for the join: the detector leaves its loop only on StopRequested and
		// would otherwise run on while join waits.
		g_state = Idle;
	}

	bool CARMarker::isStarted()
	{
		return m_started;
	}

	bool CARMarker::hasNewMarkers()
	{
		return g_newResults.load() != 0;
	}

	std::vector<DetectedMarker> CARMarker::getMarkers()
	{
		if (!m_started)
		{
			return {};
		}
		std::vector<platform::opencv::Marker> markers;
		{
			std::lock_guard<std::mutex> lock(g_resultLock);
			markers = m_markers;
		}
		// Cleared only after the copy, since this is what lets the detector overwrite m_markers.
		g_newResults = 0;
		std::vector<DetectedMarker> result;
		result.reserve(markers.size());
		for (const platform::opencv::Marker& marker : markers)
		{
			result.push_back(ToDetectedMarker(marker));
		}
		return result;
	}

	template <>
	IOrvexARMarker* createComponent<IOrvexARMarker>()
	{
		return new CARMarker();
	}
}
