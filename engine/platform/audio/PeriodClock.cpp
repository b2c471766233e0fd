// The period clock: ticks on a steady deadline.
#include "engine/platform/audio/PeriodClock.hpp"
#include <system_error>

namespace orx::platform::audio
{
	// Calls a function once a period on its own thread, against absolute deadlines so that tick
	// time does not add up as drift. stop() sets the flag under the lock, wakes the wait and
	// joins.
	PeriodClock::~PeriodClock()
	{
		stop();
	}

	bool PeriodClock::start(const std::chrono::nanoseconds period, std::function<void()> tick)
	{
		if (running() || period <= std::chrono::nanoseconds::zero() || !tick)
		{
			return false;
		}
		m_tick = std::move(tick);
		m_stop = false;
		try
		{
			m_thread = std::thread([this, period] { run(period); });
		}
		catch (const std::system_error&)
		{
			m_tick = nullptr;
			return false;
		}
		return true;
	}

	void PeriodClock::stop()
	{
		if (!running())
		{
			return;
		}
		{
			std::lock_guard lock(m_lock);
			m_stop = true;
		}
		m_wake.notify_all();
		m_thread.join();
		m_tick = nullptr;
	}

	void PeriodClock::run(const std::chrono::nanoseconds period)
	{
		using Clock = std::chrono::steady_clock;
		Clock::time_point next = Clock::now();
		std::unique_lock lock(m_lock);
		while (!m_stop)
		{
			// Unlocked so that stop() can set its flag during a tick.
			lock.unlock();
			m_tick();
			lock.lock();
			next += period;
			const Clock::time_point now = Clock::now();
			// With a 20 ms period, 30 ms late restarts from now; 10 ms late keeps the schedule.
			if (now - next > period)
			{
				next = now;
			}
			m_wake.wait_until(lock, next, [this] { return m_stop; });
		}
	}
}
