// Typed text between frames and across threads; the wheel accumulators.
#include <thread>
#include "InputTestSupport.hpp"
#include "engine/api/Input.hpp"
#include "engine/api/Mouse.hpp"

using namespace orx;
using orx::test::InputFixture;

// Checks input that arrives between frames. Characters and wheel steps gather until update() turns
// them into the frame's values and starts a new collection. Reading leaves those values in place
// until the next update. One test appends characters on a second thread while the main thread
// keeps updating.
TEST_F(InputFixture, TypedTextWithControlCharactersBelongsToOneFrame)
{
	start();
	// What the window procedure hands over for "Hi", Backspace, Tab, Enter, Escape, Ctrl+C, あ.
	const String typed = u"Hi\b\t\r\x1b\x03あ";
	for (const char16_t c : typed)
	{
		input().appendCharacter(c);
	}
	EXPECT_EQ(Input::GetCharacters(), u""); // not before the update
	input().update();
	EXPECT_EQ(Input::GetCharacters(), typed);
	EXPECT_EQ(Input::GetCharacters(), typed); // reading does not consume
	input().update();
	EXPECT_EQ(Input::GetCharacters(), u"");

	input().appendCharacter(u'\xD83D'); // a surrogate pair arrives as two units
	input().appendCharacter(u'\xDE00');
	input().update();
	EXPECT_EQ(Input::GetCharacters(), u"\xD83D\xDE00");
}

TEST_F(InputFixture, TextTypedOnAnotherThreadIsNeitherLostNorReordered)
{
	start();
	constexpr int count = 20000;
	std::thread window([this] {
		for (int i = 0; i < count; ++i)
		{
			input().appendCharacter(static_cast<char16_t>(u'a' + i % 26));
		}
	});
	String collected;
	while (collected.size() < count)
	{
		input().update();
		collected += input().getCharacters();
	}
	window.join();
	// Nothing can be appended after the join, so this last update would bring out any surplus
	// characters and the size check would fail.
	input().update();
	collected += input().getCharacters();
	ASSERT_EQ(collected.size(), size_t(count));
	for (int i = 0; i < count; ++i)
	{
		// The cyclic alphabet ties each letter to its position, so a swap of neighbours shows up.
		ASSERT_EQ(collected[i], static_cast<char16_t>(u'a' + i % 26)) << i;
	}
}

TEST_F(InputFixture, WheelStepsCountPerFrame)
{
	start();
	input().update();
	// The return value is the running total since the last update, not the step.
	EXPECT_EQ(input().addWheel(1), 1);
	EXPECT_EQ(input().addWheel(1), 2);
	EXPECT_EQ(input().addWheelH(-1), -1);
	input().update();
	EXPECT_EQ(Mouse::Wheel(), 2);
	EXPECT_EQ(Mouse::WheelH(), -1);
	input().update();
	EXPECT_EQ(Mouse::Wheel(), 0);
	EXPECT_EQ(Mouse::WheelH(), 0);

	// Opposite steps cancel: the totals run 1, 0, -1, and the frame reads only the net -1.
	EXPECT_EQ(input().addWheel(1), 1);
	EXPECT_EQ(input().addWheel(-1), 0);
	EXPECT_EQ(input().addWheel(-1), -1);
	input().update();
	EXPECT_EQ(Mouse::Wheel(), -1);
}

TEST_F(InputFixture, WheelStepsOtherThanOneChangeNothing)
{
	start();
	input().update();
	for (const int32 step : { 0, 2, -2, 120, -120 })
	{
		SCOPED_TRACE(step);
		// The 1 returned here is no running total: five steps in a row return it, and the wheel
		// still reads 0 after the update.
		EXPECT_EQ(input().addWheel(step), 1);
		EXPECT_EQ(input().addWheelH(step), 1);
	}
	input().update();
	EXPECT_EQ(Mouse::Wheel(), 0);
	EXPECT_EQ(Mouse::WheelH(), 0);
}
