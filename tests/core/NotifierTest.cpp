// The Notifier mailbox and its dispatch on the primary thread.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include "engine/core/Entry.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/time/Clock.hpp"

using namespace orx;

TEST(Notifier, ResultBeforePendingAndAfterServing)
{
	OrvexEngine engine;
	IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
	ASSERT_NE(notifier, nullptr);

	notifier->complete(true);
	ASSERT_TRUE(notifier->getResult().has_value());
	EXPECT_TRUE(*notifier->getResult());
	EXPECT_EQ(notifier->getRequest(), 0);

	notifier->post(static_cast<int32>(NotifierRequest::ColorDialog));
	EXPECT_FALSE(notifier->getResult().has_value());
	EXPECT_EQ(notifier->getRequest(), 4);

	detail::DispatchNotifierRequest();
	EXPECT_EQ(notifier->getRequest(), 0);
	ASSERT_TRUE(notifier->getResult().has_value());
	EXPECT_FALSE(*notifier->getResult());
}

TEST(Notifier, UnknownCodesCompleteWithoutAction)
{
	OrvexEngine engine;
	IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
	for (const int32 code : { -1, 8, 1000 })
	{
		SCOPED_TRACE(code);
		notifier->post(code);
		ASSERT_FALSE(notifier->getResult().has_value());
		detail::DispatchNotifierRequest();
		EXPECT_TRUE(notifier->getResult().has_value());
	}
}

TEST(Notifier, TwoThreadRoundTrip)
{
	OrvexEngine engine;
	IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
	std::atomic<bool> done{ false };
	int served = 0;

	// The requester posts and polls as the dialogs do; this thread serves as the primary loop.
	std::thread requester([&] {
		for (int i = 0; i < 20; ++i)
		{
			notifier->post(static_cast<int32>(NotifierRequest::FolderDialog));
			while (!notifier->getResult())
			{
				platform::time::SleepMilliseconds(1);
			}
		}
		done.store(true);
	});
	// Only a request seen here is served, so one posted between the look and the dispatch is not
	// served uncounted.
	while (!done.load())
	{
		if (notifier->getRequest() != 0)
		{
			++served;
			detail::DispatchNotifierRequest();
		}
		platform::time::SleepMilliseconds(1);
	}
	requester.join();
	EXPECT_EQ(served, 20);
}

TEST(Registry, GlobalIsPublishedAndCleared)
{
	EXPECT_EQ(OrvexEngine::m_instance, nullptr);
	{
		OrvexEngine engine;
		EXPECT_EQ(OrvexEngine::m_instance, &engine);
		EXPECT_NE(OrvexEngine::GetAddon(), nullptr);
		EXPECT_NE(OrvexEngine::GetLogger(), nullptr);
	}
	EXPECT_EQ(OrvexEngine::m_instance, nullptr);
	EXPECT_EQ(OrvexEngine::GetLogger(), nullptr);
}
