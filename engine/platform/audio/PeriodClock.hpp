// A thread that calls a function once a period, as a sound device's callback thread does, for a
// mix that no device takes.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace orx::platform::audio
{
	class PeriodClock
	{
	public:
		PeriodClock() = default;

		~PeriodClock();

		PeriodClock(const PeriodClock&) = delete;
		PeriodClock& operator=(const PeriodClock&) = delete;

		// Calls tick at once and then every period until stop(). A period missed by more than
		// its length is dropped, as a device drops it, not made up. False when no thread could
		// be made or the clock runs already.
		bool start(std::chrono::nanoseconds period, std::function<void()> tick);

		// Waits for the tick under way, if any; no tick follows.
		void stop();

		bool running() const { return m_thread.joinable(); }

	private:
		void run(std::chrono::nanoseconds period);

		std::thread m_thread;
		std::function<void()> m_tick;
		std::mutex m_lock;
		std::condition_variable m_wake;
		bool m_stop = false;
	};
}
