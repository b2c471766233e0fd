// Waiting in tests for a condition another thread brings about: polls every 5 ms up to a
// generous deadline instead of sleeping for a time that assumes speed.
#pragma once
#include <chrono>
#include <thread>

namespace orx::test
{
	// False when the deadline passed first.
	template <class Condition>
	bool WaitFor(Condition condition, const int timeoutMs = 60000)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
		while (!condition())
		{
			if (std::chrono::steady_clock::now() > deadline)
			{
				return false;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		return true;
	}
}
