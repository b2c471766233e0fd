// CProfiler: FPS and the asset-churn guard.
#include "engine/core/Profiler.hpp"
#include <algorithm>
#include "engine/api/Log.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/time/Clock.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx
{
	// Measures the frame rate in windows of at least a second and watches for assets being created
	// and released without pause. Slot 0 of each history collects the current counts;
	// checkAssetChurn judges both histories, then shifts them to open a new slot.
	template <>
	IOrvexProfiler* createComponent<IOrvexProfiler>()
	{
		return new CProfiler();
	}

	bool CProfiler::init()
	{
		m_assetWarning = OrvexEngine::GetConfig()->getINIReader().getOr<bool>(u"Asset.bEnableWarning", true);
		return true;
	}

	uint32 CProfiler::tick()
	{
		const uint32 now = platform::time::Milliseconds();
		// Unsigned difference, so a wrapping clock still gives the elapsed time.
		if (now - m_windowStart < 1000u)
		{
			++m_framesInWindow;
		}
		else
		{
			m_fps = m_framesInWindow;
			// The frame that closes a window counts toward the next, hence 1. With a tick every 20
			// ms, that frame and the 49 after it give 50.
			m_framesInWindow = 1;
			m_windowStart = now;
		}
		return now;
	}

	void CProfiler::onPresent() {}

	int32 CProfiler::getFPS() const
	{
		return m_fps;
	}

	void CProfiler::onAssetCreated()
	{
		++m_createdHistory[0];
	}

	void CProfiler::onAssetReleased()
	{
		++m_releasedHistory[0];
	}

	bool CProfiler::checkAssetChurn()
	{
		// A single zero slot in either history is enough to prevent the warning.
		if (m_assetWarning
			&& *std::min_element(m_createdHistory.begin(), m_createdHistory.end()) > 0
			&& *std::min_element(m_releasedHistory.begin(), m_releasedHistory.end()) > 0)
		{
			constexpr char16_t text[] = u"アセットの生成と破棄を大量に繰り返しています。コードが間違っている可能性があります。"
				u"この動作が意図的であり、アプリを終了させたくない場合は engine/config.ini の [Asset] bEnableWarning を false に設定してください。";
			Log(0, text);
			platform::window::ShowMessageBox(text, u"Orvex アセットエラー");
			return false;
		}

		// Copying from the back keeps the overlapping shift correct: 3, 1, 2 becomes 3, 3, 1, then
		// 0, 3, 1 once slot 0 is cleared.
		std::copy_backward(m_createdHistory.begin(), m_createdHistory.end() - 1, m_createdHistory.end());
		std::copy_backward(m_releasedHistory.begin(), m_releasedHistory.end() - 1, m_releasedHistory.end());
		m_createdHistory[0] = 0;
		m_releasedHistory[0] = 0;
		return true;
	}
}
