// CSystem: start-up, the per-frame update and exit events.
#pragma once
#include <atomic>
#include "engine/core/interfaces/IOrvexSystem.hpp"

namespace orx
{
	class CSystem final : public IOrvexSystem
	{
	public:
		CSystem();

		// Logs the engine's end and the time.
		~CSystem() override;

		bool init() override;

		void exit() override;

		bool update(bool waitKeyMode) override;

		void postExitEvent(uint32 bits) override;

		void setExitEventMask(uint32 mask) override;

		uint32 getLastExitEvent() const override;

		void closeWindows() override;

		uint32 getFrameCount() const override;

	private:
		uint32 m_exitEventMask = 3;

		uint32 m_lastExitEvent = 0;

		uint32 m_frameCount = 0;

		// 0 constructed, 1 initialised, 2 Update mode, 3 WaitKey mode.
		int32 m_state = 0;

		bool checkExitEvent();
	};

	namespace detail
	{
		// The bit System::Exit sets; always part of the tested mask.
		constexpr uint32 ExitRequestEvent = 0x10000000;

		// Takes the whole exit-event word in one exchange that leaves only the exit request in
		// it, so an event posted meanwhile is never lost nor recorded after the request. Gives the
		// word as taken in sampled and returns its bits within mask; when there are any, the taken
		// bits go back into the word, so later checks fire again. whileTaken, when given, runs
		// between the taking and the putting back.
		uint32 TakeExitEvents(std::atomic<uint32>& word, uint32 mask, uint32& sampled,
			void (*whileTaken)(std::atomic<uint32>&) = nullptr);

		// Sets bits in the word unless the exit request is already there, in one atomic step.
		void PostExitEvents(std::atomic<uint32>& word, uint32 bits);
	}
}
