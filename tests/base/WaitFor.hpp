// Waiting in tests for a condition another thread or process brings about: polls up to a
// generous deadline instead of sleeping for a time that assumes speed.
#pragma once
#include <chrono>
#include <thread>

namespace orx::test
{
	// False when the deadline passed first.
	template <class Condition>
	bool WaitFor(Condition condition, const std::chrono::milliseconds timeout = std::chrono::seconds(60),
		const std::chrono::milliseconds poll = std::chrono::milliseconds(5))
	{
		const auto deadline = std::chrono::steady_clock::now() + timeout;
		while (!condition())
		{
			if (std::chrono::steady_clock::now() > deadline)
			{
				return false;
			}
			std::this_thread::sleep_for(poll);
		}
		return true;
	}

	template <class Condition>
	bool WaitFor(Condition condition, const int timeoutMs)
	{
		return WaitFor(condition, std::chrono::milliseconds(timeoutMs));
	}
}
