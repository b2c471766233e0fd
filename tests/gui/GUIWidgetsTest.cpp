// The widgets' mouse state machines, driven frame by frame through the injected desktop, and the
// component's operations on GUIs and widgets that exist and that do not.
#include <cmath>
#include <cstring>
#include <limits>
#include "GUITestSupport.hpp"

using namespace orx;
using orx::test::GUIFixture;

namespace
{
	const GUIStyle Style = GUIStyle::fromColor(Color(0, 140, 220, 255));

	// Integer division rounds down, so for an even width the point is the first pixel right of the
	// middle: a width of 100 gives x + 50.
	Point Center(const Rect& r)
	{
		return Point(r.x + r.w / 2, r.y + r.h / 2);
	}

	// The middle of item i of a check-box list or radio group.
	template <class State>
	Point ItemCenter(const State& s, const int32 i)
	{
		// Items are stacked boxSize + gap apart, then shrunk by half the margin on each side. With
		// a box of 23, a gap of 5 and a margin of 5, item 1 starts at 28, moves in by 2 to 30 and
		// is 19 pixels square, the same rectangle that the geometry test for row height 28 expects
		// from itemRect.
		const Rect r = Rect(s.region.x, s.region.y + i * (s.boxSize + s.gap), s.boxSize, s.boxSize)
			.stretched(Point(-(s.margin / 2), -(s.margin / 2)));
		return Center(r);
	}

	// A resting place for the mouse, inside the window but off the widgets. Steps that press the
	// button here count on hitting nothing, so a widget that grows or moves over this point would
	// break them.
	const Point Away(300, 230);
}

// The three flags differ in what the cursor does to them: held lasts from a press on the button
// until the mouse button is released, wherever the cursor goes; pressed also needs the cursor to
// be over the button; clicked shows for one frame, when a held button is released with the cursor
// over it.
TEST_F(GUIFixture, ButtonPressAndReleaseSequences)
{
	GUI g(Style);
	g.addButton(u"ok", u"OK", 100);
	// The first frame runs with the mouse button up, so that the widget has its rectangle before
	// it is read and the first press of a case is seen as a new one.
	frame(Away, false);
	const Rect r = g.getWidgetRect(GUIWidgetType::Button, u"ok");
	ASSERT_EQ(r.w, 100);
	const Point in = Center(r);
	const Point out(r.x + r.w + 20, in.y);

	struct Step
	{
		Point at;
		bool down;
		bool held, pressed, clicked;
	};
	struct Case
	{
		const char* name;
		std::vector<Step> steps;
	};
	// Each step is one frame, and the flags are those expected after that frame. The last case
	// enters the button with the mouse button already down, which must not count as a press.
	const Case cases[] = {
		{ "pressed inside, released inside: clicked for the release frame only",
			{ { in, true, true, true, false }, { in, true, true, true, false }, { in, false, false, false, true },
				{ in, false, false, false, false } } },
		{ "pressed inside, released outside: never clicked",
			{ { in, true, true, true, false }, { out, true, true, false, false }, { out, false, false, false, false },
				{ in, false, false, false, false } } },
		{ "pressed inside, out and back in while held, released inside",
			{ { in, true, true, true, false }, { out, true, true, false, false }, { in, true, true, true, false },
				{ in, false, false, false, true } } },
		{ "pressed outside, released inside: no click",
			{ { out, true, false, false, false }, { in, true, false, false, false }, { in, false, false, false, false } } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// An idle frame between cases ends what the previous one left behind: the third case, for
		// example, finishes with clicked still set.
		frame(Away, false);
		for (size_t i = 0; i < c.steps.size(); ++i)
		{
			SCOPED_TRACE(i);
			const Step& s = c.steps[i];
			frame(s.at, s.down);
			const WidgetButtonState state = g.getButtonState(u"ok");
			EXPECT_EQ(state.held, s.held);
			EXPECT_EQ(state.pressed, s.pressed);
			EXPECT_EQ(state.clicked, s.clicked);
			// Hovering depends on the position alone, so it is expected even when the press began
			// outside the button.
			EXPECT_EQ(state.mouseOver, s.at == in);
			EXPECT_EQ(state.region, r);
		}
	}
}

// Disabling a single widget freezes its state apart from held, which is dropped at once. Code that
// reads pressed or mouseOver of a disabled button therefore sees old values.
TEST_F(GUIFixture, DisablingAHeldButtonClearsOnlyHeld)
{
	GUI g(Style);
	g.addButton(u"ok", u"OK");
	frame(Away, false);
	const Point in = Center(g.getWidgetRect(GUIWidgetType::Button, u"ok"));
	frame(in, true);
	ASSERT_TRUE(g.getButtonState(u"ok").held);

	g.setWidgetEnabled(GUIWidgetType::Button, u"ok", false);
	// The cursor has left the button by now, yet mouseOver is expected to stay true below, which
	// shows that it is not updated while the button is disabled.
	frame(Away, true);
	WidgetButtonState state = g.getButtonState(u"ok");
	EXPECT_FALSE(state.enabled);
	EXPECT_FALSE(state.held);
	EXPECT_TRUE(state.pressed); // kept from the last enabled frame
	EXPECT_TRUE(state.mouseOver);

	g.setWidgetEnabled(GUIWidgetType::Button, u"ok", true);
	// The mouse button has been down without a break since before the button was disabled.
	// Enabling it again must not turn that into a new press, so the release in the next frame has
	// nothing to complete.
	frame(in, true);
	frame(in, false);
	state = g.getButtonState(u"ok");
	EXPECT_TRUE(state.enabled);
	EXPECT_FALSE(state.clicked); // the press was not on an enabled button
}

// Here the whole GUI is disabled while the mouse is elsewhere, so the flags keep the false they
// had from the idle frame, even with the cursor on the button. The same two frames after enabling
// it again must click, which shows that nothing stays blocked.
TEST_F(GUIFixture, ADisabledGUIsButtonsDoNotReact)
{
	GUI g(Style);
	g.addButton(u"ok", u"OK");
	frame(Away, false);
	const Point in = Center(g.getWidgetRect(GUIWidgetType::Button, u"ok"));
	g.setEnabled(false);
	frame(in, true);
	frame(in, false);
	WidgetButtonState state = g.getButtonState(u"ok");
	EXPECT_FALSE(state.held);
	EXPECT_FALSE(state.clicked);
	EXPECT_FALSE(state.mouseOver);

	g.setEnabled(true);
	frame(in, true);
	frame(in, false);
	EXPECT_TRUE(g.getButtonState(u"ok").clicked);
}

// Hiding a GUI does not stop its widgets from taking clicks. To make them ignore the mouse, the
// GUI has to be disabled, as in the test before this one.
TEST_F(GUIFixture, InvisibleGUIsWidgetsStillUpdate)
{
	GUI g(Style);
	g.addButton(u"ok", u"OK");
	frame(Away, false);
	const Point in = Center(g.getWidgetRect(GUIWidgetType::Button, u"ok"));
	g.setVisible(false);
	frame(in, true);
	frame(in, false);
	EXPECT_TRUE(g.getButtonState(u"ok").clicked);
}

// The handle position is counted in pixels along the bar, from 0 to barLength, and the value is
// derived from it. For the range 0 to 200 on a bar of 100 pixels, the value 50 puts the handle at
// 25.
TEST_F(GUIFixture, SliderJumpsToAClickOnTheBarAndClampsADragPastEitherEnd)
{
	GUI g(Style);
	g.addSlider(u"s", 0, 200, 50, 100);
	frame(Away, false);
	WidgetSliderState s = g.getSliderState(u"s");
	ASSERT_EQ(s.barLength, 100);
	ASSERT_EQ(s.handlePos, 25);
	// The bar begins half a handle width inside the region, so that the handle's middle sits on
	// the bar's start at position 0. A cursor at barX + n therefore means position n.
	const int32 barX = s.region.x + s.handleWidth / 2;
	const int32 barY = s.region.y + s.height / 2;

	struct Step
	{
		const char* name;
		Point at;
		bool down;
		int32 handlePos;
		bool dragging, changed;
	};
	// The steps build on each other, each starting from the position the last one left. The
	// changed flag compares with the previous frame, so pulling further left while already held at
	// 0 reports no change. The last step presses outside the strip, which must start no drag.
	const Step steps[] = {
		{ "a click on the bar away from the handle", { barX + 80, barY }, true, 80, true, true },
		{ "held still: no change", { barX + 80, barY }, true, 80, true, false },
		{ "dragged to the left, far past the bar", { barX - 60, barY + 40 }, true, 0, true, true },
		{ "further left", { 0, barY }, true, 0, true, false },
		{ "dragged to the right, far past the bar", { barX + 250, barY }, true, 100, true, true },
		{ "back inside", { barX + 40, barY }, true, 40, true, true },
		{ "released: the handle stays", { barX + 40, barY }, false, 40, false, false },
		{ "moved without the button", { barX + 90, barY }, false, 40, false, false },
		{ "a click above the strip does nothing", { barX + 90, s.region.y - 30 }, true, 40, false, false },
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.name);
		frame(step.at, step.down);
		s = g.getSliderState(u"s");
		EXPECT_EQ(s.handlePos, step.handlePos);
		EXPECT_EQ(s.dragging, step.dragging);
		EXPECT_EQ(s.changed, step.changed);
	}
	// The handle was left at 40 of 100 pixels, which is 80 in the range 0 to 200.
	EXPECT_DOUBLE_EQ(g.getSliderValue(u"s"), 80.0);
}

TEST_F(GUIFixture, SliderDraggedByItsHandle)
{
	GUI g(Style);
	g.addSlider(u"s", -1, 1, 0, 60);
	frame(Away, false);
	WidgetSliderState s = g.getSliderState(u"s");
	ASSERT_EQ(s.handlePos, 30);
	// The middle of the handle, so that the first press takes hold of it without asking for
	// another position. The value 0 lies halfway between -1 and 1, hence position 30 on a bar of
	// 60.
	const Point handle(s.region.x + s.handlePos + s.handleWidth / 2, s.region.y + s.height / 2);
	frame(handle, true);
	s = g.getSliderState(u"s");
	EXPECT_TRUE(s.dragging);
	EXPECT_FALSE(s.moved);
	EXPECT_EQ(s.handlePos, 30); // pressing the handle does not move it
	frame(Point(handle.x + 10, handle.y), true);
	s = g.getSliderState(u"s");
	EXPECT_TRUE(s.moved);
	// The half handle width cancels out, so this is 30 + 10 = 40: the handle follows the cursor by
	// the distance it moved.
	EXPECT_EQ(s.handlePos, handle.x + 10 - (s.region.x + s.handleWidth / 2));
	frame(Point(handle.x + 10, handle.y), false);
	s = g.getSliderState(u"s");
	EXPECT_FALSE(s.dragging);
	EXPECT_FALSE(s.moved);
}

TEST_F(GUIFixture, SliderStartPositionsAndValuesThatAreNotNumbers)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	struct Case
	{
		const char* name;
		double min, max, value;
		int32 handlePos;
	};
	// A reversed range is measured from min as well: 25 between 100 and 0 is (25 - 100) / (0 -
	// 100) = 0.75, position 75. In the last row max - min overflows a double to infinity, so the
	// position cannot come from that plain difference. A bound that is not finite gives position
	// 0, while an infinite value is held at the nearer end.
	const Case cases[] = {
		{ "value beyond max: the end", 0, 100, 150, 100 },
		{ "value below min", 0, 100, -5, 0 },
		{ "min = max", 10, 10, 10, 0 },
		{ "reversed range", 100, 0, 25, 75 },
		{ "reversed range, value outside", 100, 0, 500, 0 },
		{ "value NaN", 0, 100, nan, 0 },
		{ "min NaN", nan, 100, 50, 0 },
		{ "max infinite", 0, inf, 50, 0 },
		{ "value infinite", 0, 100, inf, 100 },
		{ "value minus infinity", 0, 100, -inf, 0 },
		{ "a huge range", -1e308, 1e308, 1e308, 100 },
	};
	GUI g(Style);
	for (const Case& c : cases)
	{
		// The case name also serves as the widget name, widened from plain ASCII to UTF-16, so the
		// names in the table must differ. All the sliders share one GUI and need only one frame.
		g.addSlider(String(c.name, c.name + std::strlen(c.name)), c.min, c.max, c.value, 100);
	}
	frame(Away, false);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(g.getSliderState(String(c.name, c.name + std::strlen(c.name))).handlePos, c.handlePos);
	}
}

TEST_F(GUIFixture, SliderValueSetAndReadBack)
{
	GUI g(Style);
	g.addSlider(u"s", 0, 10, 0, 100);
	struct Case
	{
		double set;
		int32 handlePos;
		double value;
	};
	// The order matters for the last row: the refused NaN must leave the 2.5 set just before it.
	// Values outside the range are held at its ends, so 12 reads back as 10.
	const Case cases[] = {
		{ 5, 50, 5 },
		{ 10, 100, 10 },
		{ 12, 100, 10 },
		{ -3, 0, 0 },
		{ 2.5, 25, 2.5 },
		{ std::numeric_limits<double>::quiet_NaN(), 25, 2.5 }, // refused: the handle stays
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.set);
		g.setSliderValue(u"s", c.set);
		frame(Away, false);
		EXPECT_EQ(g.getSliderState(u"s").handlePos, c.handlePos);
		EXPECT_DOUBLE_EQ(g.getSliderValue(u"s"), c.value);
	}
	// A pixel position is stored as it is.
	g.setValue(GUIWidgetType::Slider, u"s", 130);
	frame(Away, false);
	// The position 130 lies beyond the 100 pixels of the bar and is kept, but the value read from
	// it is held at the maximum: 10 rather than 13.
	EXPECT_EQ(g.getSliderState(u"s").handlePos, 130);
	EXPECT_DOUBLE_EQ(g.getSliderValue(u"s"), 10.0);
}

TEST_F(GUIFixture, ToggleSwitchFlipsOnAReleaseOverIt)
{
	GUI g(Style);
	g.addToggleSwitch(u"t", u"OFF", u"ON");
	frame(Away, false);
	WidgetToggleSwitchState t = g.getToggleSwitchState(u"t");
	const int32 R = g.getProperties().rowHeight;
	// The knob is a square as high as the region, so it can travel by the width less one knob.
	// These checks guard the positions expected further down.
	ASSERT_EQ(t.region.w, 3 * R);
	ASSERT_EQ(t.knobSize, t.region.h);
	ASSERT_EQ(t.travel, t.region.w - t.region.h);
	ASSERT_FALSE(t.on);
	const Point over = Center(t.region);

	struct Step
	{
		const char* name;
		Point at;
		bool down;
		bool on, changed, held;
		int32 knob; // 0 off, 1 at the travel
	};
	// A flip needs both the press and the release over the switch. As with the button, held
	// survives dragging away, but the release there changes nothing. The rows run in sequence, so
	// each on value carries over from the row before.
	const Step steps[] = {
		{ "pressed elsewhere", Away, true, false, false, false, 0 },
		{ "moved over it, still down", over, true, false, false, false, 0 },
		{ "released over it: the knob jumps to the end in one frame", over, false, true, true, false, 1 },
		{ "changed lasts one frame", over, false, true, false, false, 1 },
		{ "pressed on it", over, true, true, false, true, 1 },
		{ "dragged away", Away, true, true, false, true, 1 },
		{ "released away: no flip", Away, false, true, false, false, 1 },
		{ "pressed and released on it: off again", over, true, true, false, true, 1 },
		{ "the release", over, false, false, true, false, 0 },
	};
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.name);
		frame(s.at, s.down);
		t = g.getToggleSwitchState(u"t");
		EXPECT_EQ(t.on, s.on);
		EXPECT_EQ(t.changed, s.changed);
		EXPECT_EQ(t.held, s.held);
		// The knob is expected at one end or the other, with no positions between them on any
		// frame.
		EXPECT_EQ(t.knobPos, s.knob * t.travel);
	}

	// A value other than 0 or 1 still turns the switch on. It was left off by the last step, so a
	// change made from code is reported through changed just like a click.
	g.setValue(GUIWidgetType::ToggleSwitch, u"t", 7);
	frame(Away, false);
	t = g.getToggleSwitchState(u"t");
	EXPECT_TRUE(t.on);
	EXPECT_TRUE(t.changed);
	EXPECT_EQ(t.knobPos, t.travel);
}

TEST_F(GUIFixture, CheckBoxesFlipOnAPressAndReleaseOnTheSameItem)
{
	GUI g(Style);
	// After the label come the checked and the enabled flag: a starts unchecked, b starts checked,
	// and c is unchecked and disabled.
	g.addCheckBox(u"c", { { u"a", false, true }, { u"b", true, true }, { u"c", false, false } });
	frame(Away, false);
	WidgetCheckBoxState c = g.getCheckBoxState(u"c");
	ASSERT_EQ(c.items.size(), 3u);

	struct Step
	{
		const char* name;
		Point at;
		bool down;
		bool a, b, cc, changed;
	};
	// The item points are worked out here from the first state, before the loop overwrites c.
	// Releasing on b after pressing a must flip neither, since the item is remembered from the
	// press. The disabled item takes the same press and release without effect.
	const Step steps[] = {
		{ "press a", ItemCenter(c, 0), true, false, true, false, false },
		{ "release a", ItemCenter(c, 0), false, true, true, false, true },
		{ "press a", ItemCenter(c, 0), true, true, true, false, false },
		{ "release on b: nothing", ItemCenter(c, 1), false, true, true, false, false },
		{ "press b", ItemCenter(c, 1), true, true, true, false, false },
		{ "release b", ItemCenter(c, 1), false, true, false, false, true },
		{ "press the disabled c", ItemCenter(c, 2), true, true, false, false, false },
		{ "release c", ItemCenter(c, 2), false, true, false, false, false },
	};
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.name);
		frame(s.at, s.down);
		c = g.getCheckBoxState(u"c");
		EXPECT_EQ(c.items[0].checked, s.a);
		EXPECT_EQ(c.items[1].checked, s.b);
		EXPECT_EQ(c.items[2].checked, s.cc);
		EXPECT_EQ(c.changed, s.changed);
	}
	EXPECT_FALSE(c.pressedItem.has_value());

	// With item 2 enabled, the same press and release that did nothing above must now check it.
	// The edits from code must leave the other items alone, which is why item 0 is cleared and
	// read back too.
	g.setItemEnabled(GUIWidgetType::CheckBox, u"c", 2, true);
	g.setItemChecked(GUIWidgetType::CheckBox, u"c", 0, false);
	g.setItemChecked(GUIWidgetType::CheckBox, u"c", 9, true); // beyond the items: ignored
	frame(ItemCenter(c, 2), true);
	frame(ItemCenter(c, 2), false);
	c = g.getCheckBoxState(u"c");
	EXPECT_FALSE(c.items[0].checked);
	EXPECT_TRUE(c.items[2].checked);
}

TEST_F(GUIFixture, RadioButtonsSelectOneAtATime)
{
	GUI g(Style);
	g.addRadioButton(u"r", { { u"one", true }, { u"two", true }, { u"three", true }, { u"off", false } }, 0u);
	frame(Away, false);
	WidgetRadioButtonState r = g.getRadioButtonState(u"r");
	ASSERT_EQ(r.selected, Optional<uint32>(0u));

	struct Step
	{
		const char* name;
		Point at;
		bool down;
		Optional<uint32> selected;
		bool changed;
	};
	// Pressing alone selects nothing; the selection moves on the release over the same item. A
	// click on the selected item neither clears it nor reports a change, so the group cannot be
	// emptied with the mouse.
	const Step steps[] = {
		{ "press three", ItemCenter(r, 2), true, 0u, false },
		{ "release three", ItemCenter(r, 2), false, 2u, true },
		{ "press two", ItemCenter(r, 1), true, 2u, false },
		{ "release two", ItemCenter(r, 1), false, 1u, true },
		{ "press and release two again", ItemCenter(r, 1), true, 1u, false },
		{ "the release: no change", ItemCenter(r, 1), false, 1u, false },
		{ "press one, release on three", ItemCenter(r, 0), true, 1u, false },
		{ "the release on three", ItemCenter(r, 2), false, 1u, false },
		{ "press the disabled item", ItemCenter(r, 3), true, 1u, false },
		{ "its release", ItemCenter(r, 3), false, 1u, false },
	};
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.name);
		frame(s.at, s.down);
		r = g.getRadioButtonState(u"r");
		EXPECT_EQ(r.selected, s.selected);
		EXPECT_EQ(r.changed, s.changed);
	}

	// An index beyond the four items clears the selection, unlike setItemChecked, which ignores an
	// item that does not exist.
	g.setSelectedIndex(GUIWidgetType::RadioButton, u"r", 5u);
	frame(Away, false);
	EXPECT_FALSE(g.getRadioButtonState(u"r").selected.has_value());
	g.setSelectedIndex(GUIWidgetType::RadioButton, u"r", 2u);
	frame(Away, false);
	EXPECT_EQ(g.getRadioButtonState(u"r").selected, Optional<uint32>(2u));
}

TEST_F(GUIFixture, WidgetSizesFollowTheFontAndRowHeight)
{
	GUI g(Style);
	const GUIProperties p = g.getProperties();
	// This refers to the font inside the copy p, so p has to outlive it.
	const Font& font = p.font;
	const int32 R = p.rowHeight;
	ASSERT_GT(font.region(u"A").h, 0);
	// The product is cut off, not rounded: a letter height of 22 gives 28.05 and so a row height
	// of 28. Most of the sizes below are multiples of this number.
	EXPECT_EQ(R, static_cast<int32>(font.region(u"A").h * 1.275));

	const String longLabel = u"A rather long label for a button";
	g.addText(u"text", u"Hello");
	g.addText(u"wide", u"Hi", 200);
	g.addButton(u"b", u"OK");
	g.addButton(u"long", longLabel, 40);
	g.addToggleSwitch(u"t", u"OFF", u"ON", true, true, 10);
	g.addSlider(u"s", 0, 1, 0.5);
	g.addCheckBox(u"c", { { u"x" }, { u"y" } }, 77);
	g.addRadioButton(u"r", { { u"x" } }, 4u);
	g.addSpace(u"sp", Point(13, 17));
	g.addHorizontalLine(u"hl", 50, 3);
	// No frame runs in this test. The result is dropped, and the call stands where other tests run
	// a first frame before they read rectangles.
	g.getRect();

	const Rect hello = font.region(u"Hello");
	struct Case
	{
		GUIWidgetType type;
		const char16_t* name;
		Point size;
	};
	// Cut off as well: a row height of 28 gives 23.8 and so a box of 23.
	const int32 box = static_cast<int32>(R * 0.85);
	// The requested widths of the long button and the switch are smaller than what they need, so
	// the needed width wins. With a row height of 28, the slider is 5 * 28 + 9 + 2 = 151 wide, and
	// two check boxes are 2 * (23 + 5) - 5 = 51 high, because no gap follows the last one.
	const Case cases[] = {
		{ GUIWidgetType::Text, u"text", { hello.w, std::max(hello.h, R) } },
		{ GUIWidgetType::Text, u"wide", { 200, std::max(font.region(u"Hi").h, R) } },
		{ GUIWidgetType::Button, u"b", { std::max(font.region(u"OK").w + 20, 4 * R), std::max(font.region(u"OK").h + 4, R) } },
		{ GUIWidgetType::Button, u"long", { font.region(longLabel).w + 20, std::max(font.region(longLabel).h + 4, R) } },
		{ GUIWidgetType::ToggleSwitch, u"t", { 3 * R, std::max({ font.region(u"OFF").h, font.region(u"ON").h, R }) } },
		{ GUIWidgetType::Slider, u"s", { 5 * R + R / 3 + 2, R } },
		{ GUIWidgetType::CheckBox, u"c", { 77, std::max(2 * (box + box / 4) - box / 4, R) } },
		{ GUIWidgetType::RadioButton, u"r", { 5 * R, R } },
		{ GUIWidgetType::Space, u"sp", { 13, 17 } },
		{ GUIWidgetType::HorizontalLine, u"hl", { 0, 3 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(platform::text::ToUTF8(c.name));
		EXPECT_EQ(g.getWidgetRect(c.type, c.name).size(), c.size);
	}
	EXPECT_EQ(g.getText(GUIWidgetType::Text, u"text"), u"Hello");
	g.setText(GUIWidgetType::Text, u"text", u"Bye");
	EXPECT_EQ(g.getText(GUIWidgetType::Text, u"text"), u"Bye");
	EXPECT_EQ(g.getWidgetRect(GUIWidgetType::Text, u"text").size().x, hello.w); // the size stays
	// A widget is looked up by its kind and name together, so a text's name asked for as a button
	// finds nothing and gives an empty string.
	EXPECT_EQ(g.getText(GUIWidgetType::Button, u"text"), u"");
	EXPECT_FALSE(g.getRadioButtonState(u"r").selected.has_value()); // 4 is beyond one item
	EXPECT_TRUE(g.getToggleSwitchState(u"t").on);
}

// The widget is built directly, without a GUI, which lets the row height be fixed instead of
// following the font. A box is 28 * 0.85 cut to 23 and the gap a quarter of that, 5. Three items
// are 3 * 28 - 5 = 79 high, and the width without a request is 5 * 28 = 140.
TEST_F(GUIFixture, CheckBoxGeometryForRowHeight28)
{
	const WidgetCheckBox boxes({ { u"a" }, { u"b" }, { u"c" } }, none, 28, true);
	const WidgetCheckBoxState s = boxes.getCheckBoxState();
	EXPECT_EQ(s.boxSize, 23);
	EXPECT_EQ(s.gap, 5);
	EXPECT_EQ(s.margin, 5);
	EXPECT_EQ(boxes.getSize(), Point(140, 79));
	EXPECT_EQ(boxes.itemRect(1), Rect(2, 30, 19, 19));
}

// Asking for the state of a name that belongs to another kind of widget returns a default state
// and is no error. The final check proves that the widget exists under its own kind, so the empty
// results come from the mismatch.
TEST_F(GUIFixture, StateOfAWidgetOfAnotherKindIsAllZero)
{
	GUI g(Style);
	g.addSlider(u"x", 0, 10, 10);
	g.addButton(u"y", u"y");
	frame(Away, false);
	const WidgetButtonState b = g.getButtonState(u"x");
	EXPECT_EQ(b.region, Rect());
	EXPECT_FALSE(b.enabled);
	EXPECT_EQ(g.getSliderState(u"y").barLength, 0);
	EXPECT_TRUE(g.getCheckBoxState(u"x").items.empty());
	EXPECT_EQ(g.getWidgetRect(GUIWidgetType::Button, u"x"), Rect());
	EXPECT_NE(g.getWidgetRect(GUIWidgetType::Slider, u"x"), Rect());
}

TEST_F(GUIFixture, IdsAndHandles)
{
	// The temporary handle is gone at the end of this statement, and its GUI with it. Its id is
	// not given out again: the next GUI gets 2. The exact numbers rely on the fixture making a new
	// engine for each test.
	const uint32 first = GUI(Style).id();
	EXPECT_EQ(first, 1u);
	EXPECT_EQ(gui->data(first), nullptr); // released with its last handle
	GUI a(Style);
	EXPECT_EQ(a.id(), 2u);
	{
		// Ten copies share one GUI and are destroyed with the block. The GUI must survive, since a
		// still holds it.
		std::vector<GUI> copies(10, a);
	}
	EXPECT_NE(gui->data(a.id()), nullptr);
	GUI b = a;
	// Only b holds the GUI from here on, so it must live until b is replaced as well.
	a = GUI();
	EXPECT_NE(gui->data(b.id()), nullptr);
	const uint32 id = b.id();
	b = GUI();
	EXPECT_EQ(gui->data(id), nullptr);
	// Id 0 is the Null GUI, which has data even though no handle created it, and it is hidden.
	ASSERT_NE(gui->data(0), nullptr);
	EXPECT_TRUE(gui->data(0)->isHidden());
}

TEST_F(GUIFixture, UnknownIdsReadAsTheNullGUIAndChangeNothing)
{
	// Taken before any setter runs, as the values that each unknown id must still show afterwards.
	const Rect nullRect = gui->getRect(0);
	const GUIProperties nullProperties = gui->getProperties(0);
	uint32 released = 0;
	{
		GUI gone(Style);
		gone.addButton(u"b", u"b");
		released = gone.id();
	}
	// An id whose GUI has been released, one never given out, the largest possible one and the
	// Null GUI itself. Setters must ignore all four, and getters must answer with the Null GUI's
	// values, so a stale id is harmless to read but its changes are lost.
	for (const uint32 id : { released, 999u, 0xFFFFFFFFu, 0u })
	{
		SCOPED_TRACE(id);
		gui->setPos(id, Point(50, 50));
		gui->setPadding(id, 1, 2, 3, 4);
		gui->setSpacing(id, 7, 7);
		gui->setEnabled(id, false);
		gui->setVisible(id, true);
		gui->setDrawOrder(id, 9);
		gui->setStyle(id, GUIStyle::fromColor(Color(255, 0, 0)));
		gui->addButton(id, u"b", u"b", none, true);
		gui->addSlider(id, u"s", 0, 1, std::numeric_limits<double>::quiet_NaN(), none, true);
		gui->addNewLine(id, u"n");
		EXPECT_EQ(gui->getRect(id), nullRect);
		EXPECT_EQ(gui->getProperties(id).paddingTop, nullProperties.paddingTop);
		EXPECT_EQ(gui->getProperties(id).drawOrder, 0);
		EXPECT_EQ(gui->getStyle(id).face, Color(0, 140, 220, 255));
	}
	EXPECT_TRUE(gui->data(0)->widgets().empty()); // the Null GUI stays empty

	// A Null handle reads zero states and ignores its setters.
	GUI nullGUI;
	nullGUI.addButton(u"b", u"b");
	nullGUI.setValue(GUIWidgetType::Slider, u"s", 5);
	nullGUI.setSliderValue(u"s", 3);
	frame(Away, false);
	EXPECT_EQ(nullGUI.getButtonState(u"b").region, Rect());
	EXPECT_EQ(nullGUI.getWidgetRect(GUIWidgetType::Button, u"b"), Rect());
	EXPECT_DOUBLE_EQ(nullGUI.getSliderValue(u"s"), 0.0);
	EXPECT_TRUE(gui->data(0)->widgets().empty());
}

TEST_F(GUIFixture, SliderDragEndsOnAReleaseAnywhereAndAPressOnTheHandleDoesNotJump)
{
	GUI g(Style);
	g.addSlider(u"s", 0, 100, 50, 100);
	frame(Away, false);
	WidgetSliderState s = g.getSliderState(u"s");
	ASSERT_EQ(s.handlePos, 50);
	const int32 barX = s.region.x + s.handleWidth / 2;
	const int32 hx = s.region.x + s.handlePos;
	const int32 y = s.region.y + s.height / 2;
	const Point handleLeft(hx, y), handleRight(hx + s.handleWidth - 1, y);
	// Confirms that the test can tell the two behaviours apart. With a handle 9 pixels wide, a
	// jump to the cursor would give 50 - 4 = 46 at the left pixel and 54 at the right one, so
	// staying at 50 is a real result.
	ASSERT_NE(handleLeft.x - barX, 50); // a jump to the cursor would show
	ASSERT_NE(handleRight.x - barX, 50);

	struct Step
	{
		const char* name;
		Point at;
		bool down;
		int32 handlePos;
		bool dragging, moved;
	};
	// Both points must stay within the bar's 100 pixels, since a position held at the end would no
	// longer equal the cursor's distance from barX.
	const Point dragged(handleRight.x + 10, y);
	const Point below(dragged.x + 5, s.region.y + s.height + 60);
	// Once a drag has begun, only the horizontal position counts and the strip's height no longer
	// matters. Releasing below the strip keeps the last position and ends the drag, so the later
	// move over the bar has no effect.
	const Step steps[] = {
		{ "pressed on the handle's left pixel: it stays", handleLeft, true, 50, true, false },
		{ "released without moving", handleLeft, false, 50, false, false },
		{ "pressed on the handle's right pixel: it stays", handleRight, true, 50, true, false },
		{ "moved: the handle goes to the cursor", dragged, true, dragged.x - barX, true, true },
		{ "far below the strip, still down: it follows", below, true, below.x - barX, true, true },
		{ "released there, outside the strip: the drag ends", below, false, below.x - barX, false, false },
		{ "moved back over the bar without the button", Point(barX + 20, y), false, below.x - barX, false, false },
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.name);
		frame(step.at, step.down);
		s = g.getSliderState(u"s");
		EXPECT_EQ(s.handlePos, step.handlePos);
		EXPECT_EQ(s.dragging, step.dragging);
		EXPECT_EQ(s.moved, step.moved);
	}
}

TEST_F(GUIFixture, SliderStripIs21PixelsHighAroundTheBar)
{
	GUI g(Style);
	g.addSlider(u"s", 0, 100, 0, 100);
	frame(Away, false);
	const WidgetSliderState s = g.getSliderState(u"s");
	const int32 barX = s.region.x + s.handleWidth / 2;
	const int32 barY = s.region.y + s.height / 3, barH = s.height / 3;
	// The bar fills the middle third of the height, and the strip is centred on it. For a height
	// of 28 the bar is 9 high and the strip begins (21 - 9) / 2 = 6 rows above it, ending at top +
	// 20.
	const int32 top = barY - (21 - barH) / 2;
	struct Case
	{
		const char* name;
		Point at;
		bool jumps;
	};
	// The edges are tested in pairs, the last pixel inside and the first one outside. The bar's
	// last column gives position 99, so a click alone does not reach 100; that takes a drag past
	// the end.
	const Case cases[] = {
		{ "the strip's top row", { barX + 60, top }, true },
		{ "one above it", { barX + 60, top - 1 }, false },
		{ "the strip's bottom row", { barX + 60, top + 20 }, true },
		{ "one below it", { barX + 60, top + 21 }, false },
		{ "the bar's last column", { barX + s.barLength - 1, barY }, true },
		{ "one right of the bar", { barX + s.barLength, barY }, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Putting the handle back to 0 keeps it away from the tested points, where a press on the
		// handle would hold it in place instead of making it jump.
		g.setValue(GUIWidgetType::Slider, u"s", 0);
		frame(Away, false);
		ASSERT_EQ(g.getSliderState(u"s").handlePos, 0);
		frame(c.at, true);
		const WidgetSliderState after = g.getSliderState(u"s");
		EXPECT_EQ(after.handlePos, c.jumps ? c.at.x - barX : 0);
		EXPECT_EQ(after.dragging, c.jumps);
		frame(c.at, false);
	}
}

TEST_F(GUIFixture, SwitchReactsOverItsKnobAndItsRegionShrunkByThree)
{
	GUI g(Style);
	g.addToggleSwitch(u"t", u"OFF", u"ON");
	frame(Away, false);
	const WidgetToggleSwitchState t = g.getToggleSwitchState(u"t");
	const Rect r = t.region;
	const int32 k = t.knobSize;
	// For a switch of 84 by 28 this is x + 56, beyond the knob that covers the first 28 columns
	// while the switch is off. Only the shrunk region can then decide the rows tested here.
	const int32 mid = r.x + k + (r.w - k) / 2; // across the track, clear of the knob
	struct Case
	{
		const char* name;
		Point at;
		bool flips;
	};
	// The shrunk region covers the columns from 3 to w - 4 and likewise for the rows. The last
	// case lies outside it but on the knob, so either area is enough to react.
	const Case cases[] = {
		{ "the shrunk region's right column", { r.x + r.w - 4, r.y + r.h / 2 }, true },
		{ "the three right columns outside it", { r.x + r.w - 3, r.y + r.h / 2 }, false },
		{ "the last column", { r.x + r.w - 1, r.y + r.h / 2 }, false },
		{ "its top row", { mid, r.y + 3 }, true },
		{ "above it", { mid, r.y + 2 }, false },
		{ "its bottom row", { mid, r.y + r.h - 4 }, true },
		{ "below it", { mid, r.y + r.h - 3 }, false },
		{ "the knob's corner, outside the shrunk region", { r.x + 1, r.y + 1 }, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Switched off before each case so that the knob is back at the left. At the other end it
		// would cover the right columns and make them react.
		g.setValue(GUIWidgetType::ToggleSwitch, u"t", 0);
		frame(Away, false);
		ASSERT_FALSE(g.getToggleSwitchState(u"t").on);
		frame(c.at, true);
		frame(c.at, false);
		EXPECT_EQ(g.getToggleSwitchState(u"t").on, c.flips);
	}
}

TEST_F(GUIFixture, RadioItemsReactInTheirCircleAndCheckBoxesInTheirSquare)
{
	GUI g(Style);
	g.addCheckBox(u"c", { { u"a", false, true } });
	g.addRadioButton(u"r", { { u"a", true } });
	frame(Away, false);
	const WidgetRadioButtonState radio = g.getRadioButtonState(u"r");
	const Rect square = Rect(radio.region.x, radio.region.y, radio.boxSize, radio.boxSize)
		.stretched(Point(-(radio.margin / 2), -(radio.margin / 2)));
	const Point centre = Center(square);
	// For a square of 19 the radius is 9. The point exactly 9 below the centre still belongs to
	// the circle, while the corner one pixel in is 8 away on both axes, and 64 + 64 = 128 exceeds
	// 81.
	const int32 radius = square.h / 2;
	const WidgetCheckBoxState checks = g.getCheckBoxState(u"c");
	const Rect box = Rect(checks.region.x, checks.region.y, checks.boxSize, checks.boxSize)
		.stretched(Point(-(checks.margin / 2), -(checks.margin / 2)));
	struct Case
	{
		const char* name;
		bool radioItem;
		Point at;
		bool reacts;
	};
	const Case cases[] = {
		{ "radio: the centre", true, centre, true },
		{ "radio: the circle's lowest point", true, { centre.x, centre.y + radius }, true },
		{ "radio: the square's corner, outside the circle", true, { square.x + 1, square.y + 1 }, false },
		{ "radio: the square's last corner", true, { square.x + square.w - 1, square.y + square.h - 1 }, false },
		{ "radio: just past the circle", true, { centre.x + radius + 1, centre.y }, false },
		{ "check box: the square's corner", false, { box.x, box.y }, true },
		{ "check box: the square's last corner", false, { box.x + box.w - 1, box.y + box.h - 1 }, true },
		{ "check box: just past the square", false, { box.x + box.w, box.y + box.h / 2 }, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Both widgets are cleared before each case. Without this, a selection or a tick left by
		// an earlier hit would pass for a reaction, and a second hit on the check box would clear
		// it again.
		g.setSelectedIndex(GUIWidgetType::RadioButton, u"r", none);
		g.setItemChecked(GUIWidgetType::CheckBox, u"c", 0, false);
		frame(Away, false);
		frame(c.at, true);
		frame(c.at, false);
		if (c.radioItem)
		{
			EXPECT_EQ(g.getRadioButtonState(u"r").selected.has_value(), c.reacts);
		}
		else
		{
			EXPECT_EQ(g.getCheckBoxState(u"c").items[0].checked, c.reacts);
		}
	}
}
