// The System component: start-up messages, the first and later updates, exit events and
// their mask, System::Exit, mixed modes and the frame count.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include "core/EngineFolder.hpp"
#include "engine/api/Graphics.hpp"
#include "engine/api/System.hpp"
#include "engine/core/System.hpp"
#include "engine/graphics/Graphics.hpp"

using namespace orx;

namespace
{
	using SystemTest = test::StartedEngine;

	// Drives the System component on a started engine, then tests the atomic word behind its exit
	// events directly. Events posted with postExitEvent gather in that word until the next update
	// takes it: with no watched bit it is emptied and the loop goes on, otherwise it is kept and
	// this and later updates return false. Results are read from return values, the frame count,
	// GetLastExitEvent and counted log lines. The ExitEventWord tests need no engine and call
	// detail::PostExitEvents and detail::TakeExitEvents on a local word.
	IOrvexSystem* Sys() { return OrvexEngine::GetSystem(); }

	const std::string EscapeLine = "<p class=\"info\">System::Update() : ExitEvent EscapeKey</p>\n";
	const std::string ExitLine = "<p class=\"info\">System::Update() : ExitEvent System::Exit() called</p>\n";
}

TEST_F(SystemTest, StartUpLogsItsStepsInOrder)
{
	// One copy of the log serves the whole loop, so the offsets kept in at stay valid.
	const std::string all = log();
	size_t at = 0;
	for (const char* line : { "<p class=\"info\">アプリケーションを開始します。</p>", "<p class=\"info\">エンジンを初期化します。</p>",
		"<p class=\"info\">Orvex Engine version March 2014</p>", "<p class=\"info\">エンジンの初期化が完了しました。</p>" })
	{
		SCOPED_TRACE(line);
		const size_t next = all.find(line, at);
		ASSERT_NE(next, std::string::npos) << all;
		// The next search starts where this line was found, so a line logged too early is not
		// found and the order is proved.
		at = next;
	}
	// The one box of a start on the software rasterizer is its WARP warning.
	ASSERT_EQ(test::RecordedBoxes().size(), 1u);
	EXPECT_EQ(test::RecordedBoxes()[0].second, u"初期化エラー");
	EXPECT_NE(test::RecordedBoxes()[0].first.find(u"WARP"), std::u16string::npos);
}

TEST_F(SystemTest, FirstUpdateClosesTheSplashAndLaterOnesCount)
{
	EXPECT_TRUE(System::Update());
	// The splash is closed on the window thread through the Notifier.
	EXPECT_EQ(OrvexEngine::GetNotifier()->getRequest(), 1);
	EXPECT_EQ(System::GetFrameCount(), 1u);
	EXPECT_TRUE(System::Update());
	EXPECT_TRUE(System::Update());
	EXPECT_EQ(System::GetFrameCount(), 3u);
}

TEST_F(SystemTest, EscapeWithTheDefaultMaskEndsTheLoopForGood)
{
	ASSERT_TRUE(System::Update());
	// Two presses in one frame end it just as one does.
	for (int i = 0; i < 2; ++i)
	{
		Sys()->postExitEvent(ExitEvent::EscapeKey | ExitEvent::AnyKey);
	}
	EXPECT_FALSE(System::Update());
	EXPECT_EQ(System::GetLastExitEvent(), static_cast<uint32>(ExitEvent::EscapeKey | ExitEvent::AnyKey));
	EXPECT_EQ(System::GetFrameCount(), 2u);	// the update that found the event counts
	// The watched event stays recorded, so this update fails without a new post and logs a second
	// line.
	EXPECT_FALSE(System::Update());
	EXPECT_EQ(count(EscapeLine), 2u);
}

TEST_F(SystemTest, EventsOutsideTheMaskAreDiscardedEachFrame)
{
	struct Case
	{
		const char* name;
		uint32 mask;
		uint32 event;
	};
	const Case cases[] = {
		{ "click, default mask", 3, ExitEvent::LeftClick },
		{ "close, mask 0", 0, ExitEvent::CloseButton },
		{ "escape, clicks watched", ExitEvent::LeftClick | ExitEvent::RightClick, ExitEvent::EscapeKey | ExitEvent::AnyKey },
	};
	ASSERT_TRUE(System::Update());
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The mask is looked at when the update takes the events, and it stays set until the next
		// case replaces it.
		System::SetExitEventMask(c.mask);
		Sys()->postExitEvent(c.event);
		EXPECT_TRUE(System::Update());
		// A discarded event is still reported for the frame that took it; the next update finds
		// the word empty and reports 0.
		EXPECT_EQ(System::GetLastExitEvent(), c.event);
		EXPECT_TRUE(System::Update());
		EXPECT_EQ(System::GetLastExitEvent(), 0u);
	}
	// Searches the log of all three cases at once: a discarded event leaves no line.
	EXPECT_EQ(log().find("ExitEvent"), std::string::npos);
}

TEST_F(SystemTest, AWatchedEventIsNamedByItsFirstBit)
{
	struct Case
	{
		const char* name;
		uint32 mask;
		uint32 event;
		const char* line;
	};
	// Bits outside the mask are dropped before the name is chosen. In the third case LeftClick is
	// posted but not watched, and of the two watched bits Unfocus is named rather than AnyKey.
	const Case cases[] = {
		{ "close, default mask", 3, ExitEvent::CloseButton, "System::Update() : ExitEvent CloseButton" },
		{ "right click watched", ExitEvent::RightClick, ExitEvent::RightClick, "System::Update() : ExitEvent RightClick" },
		{ "lowest watched bit first", ExitEvent::Unfocus | ExitEvent::AnyKey, ExitEvent::AnyKey | ExitEvent::Unfocus | ExitEvent::LeftClick,
			"System::Update() : ExitEvent Unfocus" },
		{ "left click watched", 0x3F, ExitEvent::LeftClick | ExitEvent::AnyKey, "System::Update() : ExitEvent LeftClick" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A watched event ends the loop for good, so each case needs a newly started engine; the
		// counts of 1 below rely on that too.
		start();
		ASSERT_TRUE(System::Update());
		System::SetExitEventMask(c.mask);
		Sys()->postExitEvent(c.event);
		EXPECT_FALSE(System::Update());
		EXPECT_EQ(System::GetLastExitEvent(), c.event);
		EXPECT_EQ(count(std::string("<p class=\"info\">") + c.line + "</p>\n"), 1u);
		// The other bits posted with the event get no line of their own.
		EXPECT_EQ(count("ExitEvent"), 1u);
	}
}

TEST_F(SystemTest, ExitEndsTheLoopWhateverTheMaskAndStopsRecording)
{
	ASSERT_TRUE(System::Update());
	System::SetExitEventMask(0);
	Sys()->postExitEvent(ExitEvent::CloseButton);
	// With mask 0 the close is discarded here, so it cannot be what ends the loop below.
	EXPECT_TRUE(System::Update());
	System::Exit();
	Sys()->postExitEvent(ExitEvent::LeftClick);	// not recorded after the exit request
	System::Exit();
	EXPECT_FALSE(System::Update());
	// Equality, not a bit test: the click posted after the first Exit would show up here.
	EXPECT_EQ(System::GetLastExitEvent(), detail::ExitRequestEvent);
	EXPECT_FALSE(System::Update());
	// One line for each failed update, not for each Exit call.
	EXPECT_EQ(count(ExitLine), 2u);
}

TEST_F(SystemTest, ModesCannotBeMixed)
{
	const std::string line = "<p class=\"error\">WaitKey() と System::Update() は同時に使えません。</p>\n";
	// The first accepted call fixes the mode: false is the ordinary update, true the WaitKey one.
	ASSERT_TRUE(Sys()->update(false));
	EXPECT_FALSE(Sys()->update(true));
	EXPECT_EQ(count(line), 1u);
	EXPECT_EQ(System::GetFrameCount(), 1u);	// the refused call does not count
	// The refusal does not end the loop; the mode chosen first still works.
	EXPECT_TRUE(Sys()->update(false));
}

TEST_F(SystemTest, WaitKeyModeRefusesTheOrdinaryUpdate)
{
	ASSERT_TRUE(Sys()->update(true));
	EXPECT_TRUE(Sys()->update(true));
	EXPECT_FALSE(Sys()->update(false));
	EXPECT_EQ(System::GetFrameCount(), 2u);
}

TEST_F(SystemTest, WaitKeyAndUpdateCannotBeMixed)
{
	const std::string line = "<p class=\"error\">WaitKey() と System::Update() は同時に使えません。</p>\n";
	struct Case
	{
		const char* name;
		bool (*first)();
		bool (*second)();
	};
	// Both orders must give the same error line, whichever call came first.
	const Case cases[] = {
		{ "WaitKey after System::Update", &System::Update, &WaitKey },
		{ "System::Update after WaitKey", &WaitKey, &System::Update },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The mode sticks to a started engine, so the second order needs a new start.
		start();
		ASSERT_TRUE(c.first());
		EXPECT_FALSE(c.second());
		EXPECT_EQ(count(line), 1u);
		EXPECT_TRUE(c.first());
	}
}

TEST_F(SystemTest, TheFirstWaitKeyClearsTheTargets)
{
	const Color background(200, 30, 10, 255);
	Graphics::SetBackground(background);
	ASSERT_TRUE(WaitKey());
	auto* graphics = static_cast<CD3D11Graphics*>(OrvexEngine::GetGraphics());
	// The screenshot is read back only after this capture has been made.
	ASSERT_TRUE(graphics->swapChain().captureScreen());
	ASSERT_TRUE(graphics->getScreenshot());
	// Nothing was drawn, so the first pixel can have this colour only from the clear.
	EXPECT_EQ(graphics->getScreenshot().data()[0], background);
}

TEST(ExitEventWord, TakingTheWord)
{
	struct Case
	{
		const char* name;
		uint32 word;
		uint32 mask;
		// The watched bits of the word, which TakeExitEvents returns.
		uint32 fired;
		// What stays in the word: 0 when nothing fired, else the whole word. With 0x22 and mask 3,
		// 0x02 fires and 0x22 stays, the unwatched 0x20 included.
		uint32 after;
	};
	const Case cases[] = {
		{ "nothing", 0, 3, 0, 0 },
		{ "outside the mask: discarded", 0x04 | 0x20, 3, 0, 0 },
		{ "inside: kept whole", 0x02 | 0x20, 3, 0x02, 0x22 },
		{ "exit request", detail::ExitRequestEvent | 0x01, detail::ExitRequestEvent, detail::ExitRequestEvent, detail::ExitRequestEvent | 0x01 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::atomic<uint32> word{ c.word };
		uint32 sampled = 0;
		EXPECT_EQ(detail::TakeExitEvents(word, c.mask, sampled), c.fired);
		EXPECT_EQ(sampled, c.word);
		EXPECT_EQ(word.load(), c.after);
	}
}

TEST(ExitEventWord, AnEventPostedWhileTheWordIsTakenIsNotLost)
{
	// The window thread posts one watched event while the main thread keeps taking the word with
	// unwatched clicks flowing in; once the post is done, the next take must see the event.
	for (int round = 0; round < 300; ++round)
	{
		std::atomic<uint32> word{ 0 };
		std::atomic<bool> posted{ false };
		std::atomic<bool> go{ false };
		std::thread poster([&] {
			// Holds the poster until the main thread is ready, so that posts and takes overlap.
			while (!go.load())
			{
			}
			// Between 0 and 49 unwatched posts shift the moment of the watched one from round to
			// round.
			for (int i = 0; i < round % 50; ++i)
			{
				detail::PostExitEvents(word, 0x04);
			}
			detail::PostExitEvents(word, 0x02);
			posted.store(true);
		});
		bool seen = false;
		go.store(true);
		while (!posted.load())
		{
			uint32 sampled = 0;
			// The take stands left of the || so that it runs on every pass; with seen first,
			// taking would stop after the first hit.
			seen = detail::TakeExitEvents(word, 0x02, sampled) != 0 || seen;
		}
		poster.join();
		uint32 sampled = 0;
		// A take that fires leaves the event in the word, so 0x02 is expected even when the loop
		// already saw it. The 0x04 posts are outside the mask and never returned.
		ASSERT_EQ(detail::TakeExitEvents(word, 0x02, sampled), 0x02u) << "round " << round << (seen ? " (seen before)" : "");
	}
}

TEST(ExitEventWord, PostingStopsAfterTheExitRequest)
{
	std::atomic<uint32> word{ 0 };
	detail::PostExitEvents(word, 0x01);
	detail::PostExitEvents(word, detail::ExitRequestEvent);
	detail::PostExitEvents(word, 0x04);
	// 0x01 came before the request and stays; 0x04 came after it and is dropped.
	EXPECT_EQ(word.load(), 0x01u | detail::ExitRequestEvent);
}

TEST(ExitEventWord, WhileTheWordIsTakenAnEventLandsOnlyBeforeTheExitRequest)
{
	struct Case
	{
		const char* name;
		uint32 word;
		uint32 after;
	};
	// A close posted by the window thread while the update has the word out.
	const Case cases[] = {
		{ "no exit request: the close is kept", 0x04, 0x01 },
		{ "exit request: the close is not recorded", detail::ExitRequestEvent, detail::ExitRequestEvent },
		{ "exit request with a click: the word comes back as taken", detail::ExitRequestEvent | 0x04,
			detail::ExitRequestEvent | 0x04 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::atomic<uint32> word{ c.word };
		uint32 sampled = 0;
		// The callback runs while the word is taken out, which puts the other thread's post at
		// exactly that moment without a race. In the first case 0x04 is unwatched and discarded,
		// and only the new 0x01 remains.
		detail::TakeExitEvents(word, 0x02 | detail::ExitRequestEvent, sampled, [](std::atomic<uint32>& taken) { detail::PostExitEvents(taken, 0x01); });
		// The sample is the word as it was taken, without the close posted meanwhile.
		EXPECT_EQ(sampled, c.word);
		EXPECT_EQ(word.load(), c.after);
	}
}
