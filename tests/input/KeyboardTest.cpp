// Key tables: edges over frames, focus, read failures, the listed keys and the any-key flags.
#include <algorithm>
#include "InputTestSupport.hpp"
#include "engine/api/Input.hpp"
#include "engine/api/Key.hpp"

using namespace orx;
using orx::test::InputFixture;

// Drives the key table by writing raw key bytes into the injected desktop, running an update and
// reading the result through Input and Key. Pressed, clicked and released depend on how one
// update's state differs from the one before, so the tests count updates, not time. The fixture
// leaves the call to start() to each test, because some need the desktop prepared before the input
// component exists. The two plain Key tests run with no registry at all.
TEST(Key, FromCharacters)
{
	const struct { char16_t character; Key key; uint8 code; } cases[] = {
		{ u'a', Input::KeyA, 65 },
		{ u'Z', Input::KeyZ, 90 },
		{ u'z', Input::KeyZ, 90 },
		{ u'1', Input::Key1, 49 },
		{ u' ', Input::KeySpace, 32 },
		{ u'\r', Input::KeyEnter, 13 },
		{ u'\x141', Input::KeyA, 0x41 }, // only the low 8 bits are kept
		{ u'{', Key::FromCode(123), 123 }, // not a letter: no case change
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.character));
		EXPECT_EQ(Key(c.character), c.key);
		EXPECT_EQ(Key(c.character).code(), c.code);
	}
	// Upper and lower case lie 32 apart, so a folding range that began one code too early, at 96,
	// would turn ` into @ (96 - 32 = 64).
	EXPECT_NE(Key(u'`'), Key(u'@')); // 96 and 64 stay apart: only a-z are folded
}

TEST_F(InputFixture, KeyHeldThreeFramesClicksOnceAndReleasesOnce)
{
	start();
	struct Frame { bool down; bool pressed; bool clicked; bool released; };
	// One row per update: the key state set before it, then the three expected readings. Clicked
	// holds only in the second row, where the key goes from up to down, and released only in the
	// fifth, where pressed is already false.
	const Frame frames[] = {
		{ false, false, false, false },
		{ true, true, true, false },
		{ true, true, false, false },
		{ true, true, false, false },
		{ false, false, false, true },
		{ false, false, false, false },
	};
	int index = 0;
	for (const Frame& f : frames)
	{
		SCOPED_TRACE(index++);
		f.down ? press(90) : lift(90);
		input().update();
		EXPECT_EQ(Input::KeyZ.pressed(), f.pressed);
		EXPECT_EQ(Input::KeyZ.clicked(), f.clicked);
		EXPECT_EQ(Input::KeyZ.released(), f.released);
		// The character z is folded to code 90, so this key must read the same table entry as
		// Input::KeyZ.
		EXPECT_EQ(Key(u'z').pressed(), f.pressed);
		EXPECT_FALSE(Input::KeyX.pressed() || Input::KeyX.clicked() || Input::KeyX.released());
	}
}

TEST_F(InputFixture, KeyDownAtTheFirstUpdateIsClicked)
{
	// Held before the input component exists: the click at the first update shows that the
	// starting state counts as all keys up.
	press(13);
	start();
	input().update();
	EXPECT_TRUE(Input::KeyEnter.clicked());
}

TEST_F(InputFixture, FocusLossReadsAsReleased)
{
	start();
	press(37);
	input().update();
	ASSERT_TRUE(Input::KeyLeft.pressed());

	desktop.foreground = false; // the key is still held on the keyboard
	input().update();
	EXPECT_FALSE(Input::KeyLeft.pressed());
	EXPECT_TRUE(Input::KeyLeft.released());
	// Up is now compared with up, so the release lasts one frame although the desktop's byte is
	// still 0x80.
	input().update();
	EXPECT_FALSE(Input::KeyLeft.released());

	// The key was not lifted in between, yet regaining the focus takes it from up to down and
	// counts as a new click.
	desktop.foreground = true;
	input().update();
	EXPECT_TRUE(Input::KeyLeft.clicked());
}

TEST_F(InputFixture, FailedKeyboardReadReleasesEveryKeyAndIsLogged)
{
	start();
	press(32);
	// Code 1 is the left mouse button, which shares the table with the keys, so a failed read has
	// to release it too.
	press(1);
	input().update();
	ASSERT_TRUE(Input::KeySpace.pressed());
	ASSERT_TRUE(Input::MouseL.pressed());

	// The desktop's bytes still say down, so the releases below can come only from the failed read
	// counting as all keys up.
	desktop.keyboardReadFails = true;
	input().update();
	EXPECT_TRUE(Input::KeySpace.released());
	EXPECT_TRUE(Input::MouseL.released());
	EXPECT_TRUE(log.contains(u"Failed: GetKeyboardState()"));
}

TEST_F(InputFixture, OnlyBit7MeansDown)
{
	start();
	desktop.keys[65] = 0x01; // toggled, not down
	desktop.keys[66] = 0x81;
	input().update();
	EXPECT_FALSE(Input::KeyA.pressed());
	EXPECT_TRUE(Input::KeyB.pressed());
}

TEST_F(InputFixture, PressedKeysListKeyboardKeysInTableOrder)
{
	start();
	struct Case
	{
		const char* name;
		std::vector<uint8> previous;
		std::vector<uint8> current;
		std::vector<uint8> listed;
		bool anyClicked, anyPressed, anyReleased;
	};
	// The codes in previous and current are held in two successive updates, and the expectations
	// apply after the second. Pressing 65, 160, 13 must list 13, 160, 65, which is neither the
	// press order nor the numeric one.
	const Case cases[] = {
		{ "nothing", {}, {}, {}, false, false, false },
		{ "PrintScreen is never listed", {}, { 44 }, {}, false, false, false },
		{ "42 is", {}, { 42 }, { 42 }, true, true, false },
		{ "mouse buttons are not", {}, { 1, 2, 4, 5, 6 }, {}, false, false, false },
		{ "table order, not code order", {}, { 65, 160, 13 }, { 13, 160, 65 }, true, true, false },
		{ "held", { 65 }, { 65 }, { 65 }, false, true, false },
		{ "released keys stay listed one frame", { 226, 3 }, {}, { 3, 226 }, false, false, true },
		{ "a code outside the table", {}, { 20 }, {}, false, false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The desktop's bytes outlive a case; left set, the earlier case's codes would turn up in
		// this one's list.
		std::fill(std::begin(desktop.keys), std::end(desktop.keys), uint8(0));
		input().update();
		for (const uint8 code : c.previous)
		{
			press(code);
		}
		input().update();
		std::fill(std::begin(desktop.keys), std::end(desktop.keys), uint8(0));
		for (const uint8 code : c.current)
		{
			press(code);
		}
		input().update();
		const KeyboardState& keyboard = Input::GetKeyboard();
		EXPECT_EQ(keyboard.pressedKeys, c.listed);
		EXPECT_EQ(keyboard.anyClicked, c.anyClicked);
		EXPECT_EQ(keyboard.anyPressed, c.anyPressed);
		EXPECT_EQ(keyboard.anyReleased, c.anyReleased);
	}
	// Keys outside the list are still read.
	EXPECT_TRUE(Key::FromCode(20).pressed());
}

TEST_F(InputFixture, ThreadAttachIsTriedOnceAndItsFailureLogged)
{
	desktop.attachFails = true;
	start();
	input().update();
	input().update();
	input().update();
	// A new attempt in each frame would log again and raise the count above 1 after three updates.
	EXPECT_EQ(log.count(u"Failed: AttachThreadInput()"), 1u);
}

// A plain TEST has no fixture to build a registry, so the key methods must answer false by
// themselves instead of reaching for an input component.
TEST(Key, ReadsNothingWithoutARegistry)
{
	EXPECT_FALSE(Input::KeyA.pressed());
	EXPECT_FALSE(Input::KeyA.clicked());
	EXPECT_FALSE(Input::KeyA.released());
}
