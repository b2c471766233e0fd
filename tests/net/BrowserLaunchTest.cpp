// Browser launch: only http and https addresses reach the desktop's launcher, as one argument,
// and the rate limit allows at most 4 launches a frame in at most 4 of any 60 frames.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/api/Internet.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/desktop/UriLauncher.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	namespace
	{
		std::vector<std::string>& Launched()
		{
			static std::vector<std::string> launched;
			return launched;
		}

		bool RecordLaunch(const std::string& uri)
		{
			Launched().push_back(uri);
			return true;
		}

		class BrowserLaunch : public ::testing::Test
		{
		protected:
			void SetUp() override
			{
				Launched().clear();
				platform::desktop::SetUriLaunchRecorder(&RecordLaunch);
				engine = std::make_unique<OrvexEngine>();
			}

			void TearDown() override
			{
				engine.reset();
				platform::desktop::SetUriLaunchRecorder(nullptr);
			}

			static IOrvexInternet& net() { return *OrvexEngine::GetInternet(); }

			std::unique_ptr<OrvexEngine> engine;
		};
	}

	TEST_F(BrowserLaunch, AtMostFourLaunchesInAFrame)
	{
		const bool expected[] = { true, true, true, true, false, false };
		for (const bool e : expected)
		{
			EXPECT_EQ(net().allowLaunch(), e);
		}
		net().update();
		EXPECT_TRUE(net().allowLaunch());	// a new frame, and only one frame so far used
	}

	TEST_F(BrowserLaunch, LaunchesInAtMostFourOfSixtyFrames)
	{
		// Every ask counts for its frame, refused or not, so each case starts afresh and asks only
		// at its end: frames 0..3 used, then frame 59 (0 still in the window) or 60 (0 has left).
		for (const int lastFrame : { 59, 60 })
		{
			SCOPED_TRACE(lastFrame);
			engine.reset();
			engine = std::make_unique<OrvexEngine>();
			for (int frame = 0; frame < 4; ++frame)
			{
				EXPECT_TRUE(net().allowLaunch());
				net().update();
			}
			for (int frame = 4; frame < lastFrame; ++frame)
			{
				net().update();
			}
			EXPECT_EQ(net().allowLaunch(), lastFrame == 60);
		}
	}

	TEST_F(BrowserLaunch, OnlyWebAddressesAreOpened)
	{
		struct Case { const char16_t* address; bool opened; };
		const Case cases[] = {
			{ u"https://example.com/a?b=1&c=$(reboot)", true },
			{ u"http://example.com/", true },
			{ u"example.com", false },
			{ u"ftp://example.com/", false },
			{ u"file:///etc/passwd", false },
			{ u"javascript:alert(1)", false },
			{ u" https://example.com/", false },
		};
		for (const Case& c : cases)
		{
			Launched().clear();
			EXPECT_EQ(net().launchBrowser(c.address), c.opened);
			net().update();
			EXPECT_EQ(openURLInBrowser(c.address), c.opened);
			net().update();
			const std::vector<std::string> expected(c.opened ? 2 : 0, platform::text::ToUTF8(c.address));
			EXPECT_EQ(Launched(), expected);
		}
		Launched().clear();
		EXPECT_TRUE(openURLInBrowser(u"https://example.com/a b"));
		ASSERT_EQ(Launched().size(), 1u);
		EXPECT_EQ(Launched()[0], "https://example.com/a b");	// handed over as it is, in one piece
	}

	TEST_F(BrowserLaunch, AnAddressWithoutASchemeDoesNotAskTheRateLimit)
	{
		for (int i = 0; i < 10; ++i)
		{
			EXPECT_FALSE(openURLInBrowser(u"www.example.com"));
		}
		EXPECT_TRUE(net().allowLaunch());
		EXPECT_TRUE(openURLInBrowser(u"https://www.example.com"));
		EXPECT_TRUE(openURLInBrowser(u"https://www.example.com"));
		EXPECT_TRUE(openURLInBrowser(u"https://www.example.com"));
		EXPECT_FALSE(openURLInBrowser(u"https://www.example.com"));	// the fifth in the frame
		EXPECT_EQ(Launched().size(), 3u);
	}
}
