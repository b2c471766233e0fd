// The pen tablet: the missing library, and a scripted tablet through every step of opening.
#include "InputTestSupport.hpp"
#include "engine/api/Input.hpp"
#include "engine/platform/input/WintabDouble.hpp"

using namespace orx;
using orx::test::InputFixture;
namespace pi = orx::platform::input;

// Checks how the pen tablet is opened, read and closed. The first test runs without a Wintab
// library; the others install a double before start() and script its axes, packets and failures.
// Results are read from Input::GetPenTablet() and from what the double recorded. Opening happens
// during start(), and an update then takes at most one packet. After a failed opening, a device
// change lets it be tried again, but not when the library itself was missing.
TEST_F(InputFixture, PenTabletWithoutALibraryIsNotAvailable)
{
	start();
	input().update();
	const PenTablet& pen = Input::GetPenTablet();
	EXPECT_FALSE(pen.loaded);
	EXPECT_FALSE(pen.opened);
	EXPECT_EQ(pen.pressure, 0.0);
	EXPECT_TRUE(log.contains(u"libwintab32.so が無いので、ペンタブは利用できません。"));
	input().notifyDeviceChange(); // does not try again without a library
	input().update();
	EXPECT_EQ(log.count(u"libwintab32.so が無いので、ペンタブは利用できません。"), 1u);
}

namespace
{
	class PenFixture : public InputFixture
	{
	protected:
		void SetUp() override
		{
			InputFixture::SetUp();
			// The two masks differ on purpose, so that the opening test can see the up mask being
			// filled from the down mask.
			tablet.defaultContext.lcBtnDnMask = 0x5;
			tablet.defaultContext.lcBtnUpMask = 0x0;
			tablet.pressure = pi::AXIS{ 0, 1023, 0, 0 };
			tablet.orientation[0] = pi::AXIS{ 0, 3600, 0, 0 };
			tablet.orientation[1] = pi::AXIS{ -900, 900, 0, 0 };
			tablet.orientation[2] = pi::AXIS{ 0, 3600, 0, 0 };
			pi::InstallWintabDouble(&tablet);
		}

		void TearDown() override
		{
			// The engine goes first, because closing the context and freeing the library still
			// call into the double.
			InputFixture::TearDown();
			pi::InstallWintabDouble(nullptr);
		}

		pi::WintabDouble tablet;
	};
}

TEST_F(PenFixture, OpensAContextForPressureAndOrientation)
{
	start();
	// Already open without any update, since opening is part of start().
	const PenTablet& pen = Input::GetPenTablet();
	ASSERT_TRUE(pen.loaded);
	ASSERT_TRUE(pen.opened);
	EXPECT_TRUE(pen.pressureSupported);
	EXPECT_EQ(pen.maxPressure, 1023u);
	EXPECT_EQ(pen.maxAzimuth, 3600);
	EXPECT_EQ(pen.maxAltitude, 900);
	EXPECT_EQ(tablet.openCount, 1);
	EXPECT_EQ(tablet.openedEnabled, 1);
	EXPECT_EQ(tablet.queueSize, 1);
	EXPECT_EQ(tablet.openedContext.lcPktData, 0x1400u);
	EXPECT_EQ(tablet.openedContext.lcMoveMask, 0x1400u);
	EXPECT_EQ(tablet.openedContext.lcPktMode, 0x40u);
	// The default context had 0 here; the value now equals its button-down mask.
	EXPECT_EQ(tablet.openedContext.lcBtnUpMask, 0x5u);
	const String name(tablet.openedContext.lcName);
	EXPECT_EQ(name.rfind(u"Orvex Wintab ", 0), 0u) << platform::text::ToUTF8(name);
	EXPECT_GT(name.size(), String(u"Orvex Wintab ").size());
	// The prefix is 13 characters long, so the search covers only the suffix, which must be
	// lower-case hexadecimal.
	EXPECT_EQ(name.find_first_not_of(u"0123456789abcdef", 13), String::npos);
	EXPECT_TRUE(log.contains(u"libwintab32.so をロードしました。ペンタブを利用できます。"));
	// The axis runs from 0 to 1023, and counting the zero gives 1024 levels.
	EXPECT_TRUE(log.contains(u"ペンタブの筆圧分解能: 1024 レベル"));
}

TEST_F(PenFixture, ReadsOnePacketPerFrame)
{
	start();
	// Both packets are queued at once, yet each update takes one, in order: 512 / 1023 first, then
	// 1023 / 1023 = 1.0.
	tablet.packets.push_back({ 512, { 1800, 450, 0 } });
	tablet.packets.push_back({ 1023, { 100, -300, 0 } });
	input().update();
	const PenTablet& pen = Input::GetPenTablet();
	EXPECT_DOUBLE_EQ(pen.pressure, 512.0 / 1023.0);
	EXPECT_EQ(pen.azimuth, 1800);
	EXPECT_EQ(pen.altitude, 450);
	input().update();
	EXPECT_DOUBLE_EQ(pen.pressure, 1.0);
	EXPECT_EQ(pen.altitude, -300);
	input().update(); // no packet: everything back to 0
	EXPECT_EQ(pen.pressure, 0.0);
	EXPECT_EQ(pen.azimuth, 0);
	EXPECT_EQ(pen.altitude, 0);
}

TEST_F(PenFixture, ClosesTheContextAndFreesTheLibraryAtTheEnd)
{
	start();
	// Destroying the registry is what closes the tablet. The reset in TearDown then finds an empty
	// pointer and does nothing.
	engine.reset();
	EXPECT_EQ(tablet.closeCount, 1);
	EXPECT_EQ(tablet.freeCount, 1);
	EXPECT_EQ(tablet.context, nullptr);
}

TEST_F(PenFixture, StepsThatFail)
{
	struct Case
	{
		const char* name;
		void (*script)(pi::WintabDouble&);
		bool loaded, opened, pressureSupported;
		std::vector<const char16_t*> messages;
	};
	// The rows follow the opening sequence. A single missing entry point counts as no library at
	// all, with the same message. Without a context the library stays loaded but nothing is
	// opened. Missing axes do not stop the opening: no pressure axis clears only
	// pressureSupported, and one absent orientation axis is enough to lose the angles while
	// pressure still works.
	const Case cases[] = {
		{ "an entry point is missing", [](pi::WintabDouble& t) { t.missingFunctions = { "WTPacketsGet" }; },
			false, false, false, { u"libwintab32.so が無いので、ペンタブは利用できません。" } },
		{ "no default context", [](pi::WintabDouble& t) { t.hasDefaultContext = false; },
			true, false, false, { u"ペンタブの筆圧・傾き機能は利用できません。" } },
		{ "the context does not open", [](pi::WintabDouble& t) { t.openSucceeds = false; },
			true, false, false, { u"ペンタブの筆圧・傾き機能は利用できません。" } },
		{ "no pressure axis", [](pi::WintabDouble& t) { t.pressure.reset(); },
			true, true, false, { u"ペンタブは筆圧機能をサポートしていません。", u"ペンタブを利用できます。" } },
		{ "no orientation axes", [](pi::WintabDouble& t) { t.orientation[1].reset(); },
			true, true, true, { u"ペンタブは角度取得機能をサポートしていません。", u"ペンタブを利用できます。" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Assigned in place, so the address installed in SetUp stays valid while everything the
		// last case scripted is undone.
		tablet = pi::WintabDouble{};
		tablet.pressure = pi::AXIS{ 0, 255, 0, 0 };
		for (auto& axis : tablet.orientation)
		{
			axis = pi::AXIS{ 0, 900, 0, 0 };
		}
		c.script(tablet);
		// Also empties the captured log, so the messages checked below belong to this case alone.
		start();
		const PenTablet& pen = Input::GetPenTablet();
		EXPECT_EQ(pen.loaded, c.loaded);
		EXPECT_EQ(pen.opened, c.opened);
		EXPECT_EQ(pen.pressureSupported, c.pressureSupported);
		for (const char16_t* message : c.messages)
		{
			EXPECT_TRUE(log.contains(message)) << platform::text::ToUTF8(message);
		}
		EXPECT_EQ(log.contains(u"ペンタブの筆圧分解能"), c.pressureSupported && c.opened);
		// Closes the context and frees the library before the next pass overwrites the double.
		engine.reset();
	}
}

TEST_F(PenFixture, QueueFailureLeavesItUnusableUntilADeviceChange)
{
	tablet.queueSizeSucceeds = false;
	start();
	EXPECT_TRUE(Input::GetPenTablet().loaded);
	EXPECT_FALSE(Input::GetPenTablet().opened);
	EXPECT_FALSE(log.contains(u"ペンタブを利用できます。"));
	// The context did open, as the openCount of 1 below shows, so the failure after it has to
	// close it again.
	EXPECT_EQ(tablet.context, nullptr); // not left open

	tablet.packets.push_back({ 100, { 1, 2, 3 } });
	input().update(); // no device change: not tried again
	EXPECT_EQ(tablet.openCount, 1);
	EXPECT_EQ(Input::GetPenTablet().pressure, 0.0);

	tablet.queueSizeSucceeds = true;
	input().notifyDeviceChange();
	input().update();
	EXPECT_EQ(tablet.openCount, 2);
	EXPECT_TRUE(Input::GetPenTablet().opened);
	// The packet pushed while the tablet was unusable is still queued, and the update that reopens
	// the context reads it in the same frame.
	EXPECT_DOUBLE_EQ(Input::GetPenTablet().pressure, 100.0 / 1023.0);
}

TEST_F(PenFixture, ZeroPressureRangeReadsAsNoPressure)
{
	// Set before start(), because the range is read while opening. With a maximum of 0 the scaling
	// would be 7 / 0, and the pressure must read 0 instead.
	tablet.pressure = pi::AXIS{ 0, 0, 0, 0 };
	start();
	tablet.packets.push_back({ 7, { 0, 0, 0 } });
	input().update();
	EXPECT_EQ(Input::GetPenTablet().pressure, 0.0);
}
