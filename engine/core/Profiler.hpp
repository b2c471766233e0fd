// CProfiler: FPS and the asset-churn guard.
#pragma once
#include <array>
#include "engine/core/interfaces/IOrvexProfiler.hpp"

namespace orx
{
	class CProfiler final : public IOrvexProfiler
	{
	public:
		static constexpr int32 HistoryFrames = 30;

		bool init() override;

		uint32 tick() override;

		void onPresent() override;

		int32 getFPS() const override;

		void onAssetCreated() override;

		void onAssetReleased() override;

		bool checkAssetChurn() override;

		// The handles made and the resources released in the current frame.
		int32 createdThisFrame() const { return m_createdHistory[0]; }
		int32 releasedThisFrame() const { return m_releasedHistory[0]; }

	private:
		int32 m_framesInWindow = 1;

		int32 m_fps = 0;

		// Millisecond time at which the current window began.
		uint32 m_windowStart = 0;

		bool m_assetWarning = true;

		// Entry 0 counts the current frame, entry k the frame k frames ago.
		std::array<int32, HistoryFrames> m_createdHistory{};

		std::array<int32, HistoryFrames> m_releasedHistory{};
	};
}
