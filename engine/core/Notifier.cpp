// CNotifier: the mailbox words are written only by atomic exchanges (full barriers); the
// write orders make the handshake safe for one requester and one server.
#include "engine/core/Notifier.hpp"
#include <atomic>

namespace orx
{
	namespace
	{
		std::atomic<int32> g_pending{ 0 };
		std::atomic<int32> g_code{ 0 };
		std::atomic<int32> g_result{ 1 };
	}

	template <>
	IOrvexNotifier* createComponent<IOrvexNotifier>()
	{
		return new CNotifier();
	}

	void CNotifier::post(const int32 code)
	{
		g_code.exchange(code);
		g_pending.exchange(1);
		g_result.exchange(1);
	}

	int32 CNotifier::getRequest()
	{
		if (g_pending.load() == 0)
		{
			return 0;
		}
		return g_code.load();
	}

	void CNotifier::complete(const bool result)
	{
		g_code.exchange(0);
		g_result.exchange(result ? 1 : 0);
		g_pending.exchange(0);
	}

	Optional<bool> CNotifier::getResult()
	{
		if (g_pending.load() == 1)
		{
			return none;
		}
		return g_result.load() != 0;
	}
}
