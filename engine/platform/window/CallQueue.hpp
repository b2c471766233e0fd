// The private call queue through which other threads run window operations on the primary
// thread, which owns every SDL window and GTK. Only the platform layer includes it.
#pragma once
#include <cstdint>
#include <functional>

namespace orx::platform::window::detail
{
	// Records the calling thread as the primary thread (the one that initialised video).
	void MarkPrimaryThread();

	void ClearPrimaryThread();

	// True on the primary thread, and while no primary thread is recorded.
	bool OnPrimaryThread();

	// Runs call on the primary thread and waits until it has run there; on the primary thread
	// itself (or before video exists) it runs at once.
	void RunOnPrimary(const std::function<void()>& call);

	// Primary thread: runs every call queued so far.
	void ServeCalls();

	// Primary thread: waits until a call is queued or timeoutMs passed, then serves the queue.
	void WaitAndServeCalls(std::uint32_t timeoutMs);
}
