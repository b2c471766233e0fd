// The primary thread's call queue: callers block on a condition variable until their call ran.
#include "engine/platform/window/CallQueue.hpp"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orx::platform::window::detail
{
	namespace
	{
		// Hands functions from other threads to the primary thread and blocks each caller until
		// its function ran. A Call lives on the waiting caller's stack and the queue holds only
		// its address, so the caller may not leave while it is queued or running. One mutex guards
		// the queue, the done flags and the primary id; g_queued wakes the primary thread,
		// g_finished the callers.
		struct Call
		{
			const std::function<void()>* function = nullptr;
			bool done = false;
		};

		std::mutex g_mutex;
		std::condition_variable g_queued;
		std::condition_variable g_finished;
		std::deque<Call*> g_calls;
		std::atomic<bool> g_hasPrimary{ false };
		std::thread::id g_primary;

		void ServeLocked(std::unique_lock<std::mutex>& lock)
		{
			while (!g_calls.empty())
			{
				Call* call = g_calls.front();
				g_calls.pop_front();
				// The function runs unlocked, since it may itself call OnPrimaryThread or
				// RunOnPrimary, which take this mutex.
				lock.unlock();
				(*call->function)();
				lock.lock();
				call->done = true;
				// All callers share one condition variable; each wakes and checks its own done
				// flag.
				g_finished.notify_all();
			}
		}
	}

	void MarkPrimaryThread()
	{
		std::lock_guard lock{ g_mutex };
		g_primary = std::this_thread::get_id();
		g_hasPrimary.store(true);
	}

	void ClearPrimaryThread()
	{
		std::unique_lock lock{ g_mutex };
		// Anyone still waiting is served here rather than left hanging.
		ServeLocked(lock);
		g_hasPrimary.store(false);
		g_primary = std::thread::id{};
		g_finished.notify_all();
	}

	bool OnPrimaryThread()
	{
		std::lock_guard lock{ g_mutex };
		return !g_hasPrimary.load() || g_primary == std::this_thread::get_id();
	}

	void RunOnPrimary(const std::function<void()>& function)
	{
		if (OnPrimaryThread())
		{
			function();
			return;
		}
		Call call{ &function, false };
		std::unique_lock lock{ g_mutex };
		g_calls.push_back(&call);
		g_queued.notify_all();
		// If the primary thread was cleared after the check above, this returns at once and the
		// caller runs the function itself.
		g_finished.wait(lock, [&] { return call.done || !g_hasPrimary.load(); });
		if (!call.done)
		{
			// The primary thread went away before serving: the queue entry must not dangle.
			std::erase(g_calls, &call);
			lock.unlock();
			function();
		}
	}

	void ServeCalls()
	{
		std::unique_lock lock{ g_mutex };
		ServeLocked(lock);
	}

	void WaitAndServeCalls(const std::uint32_t timeoutMs)
	{
		std::unique_lock lock{ g_mutex };
		g_queued.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return !g_calls.empty(); });
		ServeLocked(lock);
	}
}
