// Window calls from another thread run on the primary thread, and the caller waits for them.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include "engine/platform/window/CallQueue.hpp"
#include "engine/platform/window/Events.hpp"

using namespace orx::platform::window;

// Drives RunOnPrimary in the three states a caller can meet: a primary thread that handles its
// messages, no other thread to hand the call to, and a primary that stops while a call may still
// wait. Each test that marks a primary thread clears it again before it ends.
TEST(CallQueue, CallsFromOtherThreadsRunOnPrimaryInOrder)
{
	detail::MarkPrimaryThread();
	const std::thread::id primary = std::this_thread::get_id();
	std::atomic<bool> finished{ false };
	// A plain vector needs no lock here: the caller stands still inside RunOnPrimary while the
	// primary thread appends.
	std::vector<int> order;
	bool allOnPrimary = true;

	std::thread caller([&] {
		for (int i = 0; i < 50; ++i)
		{
			int seen = -1;
			detail::RunOnPrimary([&] {
				allOnPrimary = allOnPrimary && std::this_thread::get_id() == primary;
				order.push_back(i);
				seen = i;
			});
			// The call has run by the time RunOnPrimary returns.
			if (seen != i)
			{
				allOnPrimary = false;
			}
		}
		finished = true;
	});
	while (!finished)
	{
		// The queued calls run in here, so joining before the loop has ended would leave both
		// threads waiting for each other.
		WaitMessages(1);
	}
	caller.join();
	detail::ClearPrimaryThread();

	EXPECT_TRUE(allOnPrimary);
	ASSERT_EQ(order.size(), 50u);
	for (int i = 0; i < 50; ++i)
	{
		EXPECT_EQ(order[i], i);
	}
}

TEST(CallQueue, OnPrimaryOrWithoutPrimaryRunsAtOnce)
{
	int runs = 0;
	detail::RunOnPrimary([&] { ++runs; });
	EXPECT_EQ(runs, 1);
	detail::MarkPrimaryThread();
	detail::RunOnPrimary([&] { ++runs; });
	EXPECT_EQ(runs, 2);
	detail::ClearPrimaryThread();
}

TEST(CallQueue, WaitingCallerIsServedWhenPrimaryStops)
{
	detail::MarkPrimaryThread();
	std::atomic<bool> ran{ false };
	std::atomic<bool> queued{ false };
	std::thread caller([&] {
		queued = true;
		detail::RunOnPrimary([&] { ran = true; });
	});
	while (!queued)
	{
		std::this_thread::yield();
	}
	// The flag goes up just before the call, so this pause gives the caller time to get into
	// RunOnPrimary.
	std::this_thread::sleep_for(std::chrono::milliseconds(5));
	detail::ClearPrimaryThread();
	caller.join();
	EXPECT_TRUE(ran);
}
