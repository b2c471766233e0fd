// The GUI widgets: sizes, mouse handling and drawing.
#include "engine/graphics/GUIWidgets.hpp"
#include <algorithm>
#include "engine/api/Key.hpp"
#include "engine/api/Mouse.hpp"

namespace orx
{
	namespace
	{
		constexpr Color White(255, 255, 255, 255);

		// Takes the colour by value, so the style's own colour keeps its alpha. The disabled
		// overlays use this to stay see-through over whatever was drawn before them.
		Color WithAlpha(Color color, const uint8 alpha)
		{
			color.a = alpha;
			return color;
		}

		// Corner 0 from the top-left, corners 1 and 2 from the top-right pixel, corner 3 from the top-left.
		Quad GlossQuad(const RectF& r, const GUIProperties& properties)
		{
			const auto& o = properties.glossOffsets;
			// The right side is the last pixel column, not the one after it: x 10 and width 20
			// give 29.
			const double right = r.x + r.w - 1;
			return Quad(Vec2(r.x, r.y) + o[0], Vec2(right, r.y) + o[1], Vec2(right, r.y) + o[2], Vec2(r.x, r.y) + o[3]);
		}

		// A slider handle or a switch knob: its outline, then its face and gloss by the mouse state.
		void DrawKnob(const RectF& knob, const bool enabled, const GUIStyle& style, const GUIProperties& properties)
		{
			knob.drawFrame(2, 0, style.outline);
			const RectF face(knob.x + 0.5, knob.y + 0.5, knob.w - 2, knob.h - 2);
			// A disabled control ignores the mouse altogether. When only the window is disabled,
			// both mouse branches fail and the knob keeps its plain face, so the two cases look
			// different. The press is tested before the hover, as the cursor is over the knob in
			// both.
			if (!enabled)
			{
				face.draw(style.disabledFill);
			}
			else if (properties.enabled && knob.leftPressed())
			{
				face.draw(style.pressedFace);
				GlossQuad(face, properties).draw(style.pressedGloss);
			}
			else if (properties.enabled && knob.mouseOver())
			{
				face.draw(style.hoverFace);
				GlossQuad(face, properties).draw(style.hoverGloss);
				face.drawFrame(0, 2, style.hoverGlow);
			}
			else
			{
				face.draw(style.face);
				GlossQuad(face, properties).draw(style.faceGloss);
			}
		}

		// The square of item i of a list, shrunk by half the margin on every side.
		Rect ListItemRect(const Rect& region, const size_t i, const int32 box, const int32 gap, const int32 margin)
		{
			// With box 25, gap 6 and margin 5, item 1 starts 31 below the region's top and is
			// inset by 5 / 2 = 2, which leaves a 21 pixel square at (2, 33) from the region's
			// corner.
			return Rect(region.x, region.y + static_cast<int32>(i) * (box + gap), box, box)
				.stretched(Point(-(margin / 2), -(margin / 2)));
		}

		// The rectangle passed in is the item's already shrunk square, so the label starts box +
		// gap to the right of its inset left edge.
		void DrawItemLabel(const String& label, const Rect& r, const int32 box, const int32 gap,
			const GUIProperties& properties)
		{
			const int32 th = properties.font.region(label).h;
			// Dividing the spare height by 1.5 puts two thirds of it above the label: a 21 pixel
			// square and a 12 pixel text give an offset of 6. The text therefore sits a little
			// below the middle.
			properties.font.draw(label, Vec2(r.x + gap + box, r.y + static_cast<int32>((r.h - th) / 1.5)), White);
		}

		// Box, gap and margin of a list of items of one row height each, and its size.
		struct ListGeometry
		{
			int32 box;
			int32 gap;
			int32 margin;
			Point size;
		};

		// A row height of 30 gives box 25, gap 6 and margin 5. Three items are then 3 * 31 - 6 =
		// 87 high, as no gap follows the last one. An empty list would come out at -6, so the
		// height is never less than one row. Without a width the list is five row heights wide;
		// the labels are not measured.
		ListGeometry ListSize(const size_t count, const Optional<int32>& width, const int32 rowHeight)
		{
			const int32 box = static_cast<int32>(rowHeight * 0.85);
			const int32 gap = box / 4;
			const int32 n = static_cast<int32>(count);
			return { box, gap, rowHeight - box,
				Point(width ? *width : 5 * rowHeight, std::max(n * (box + gap) - gap, rowHeight)) };
		}
	}

	// Alignment 1 centres the text, 2 moves it right and other values leave it at the left. The
	// right offset is twice the truncated half, so a spare width of 41 gives 20 for centred text
	// and 40 for right-aligned text.
	void WidgetText::draw(const GUIStyle& style, const GUIProperties& properties, const Point&) const
	{
		const Rect t = properties.font.region(m_text);
		const int32 dx = (m_size.x - t.w) / 2;
		const int32 dy = (m_size.y - t.h) / 2;
		const int32 x = m_pos.x + (m_alignment == 1 ? dx : m_alignment == 2 ? 2 * dx : 0);
		const int32 y = m_pos.y + dy;
		// The shadow goes first so that the text covers it where they overlap.
		if (style.textShadow)
		{
			properties.font.draw(m_text, Vec2(x + 1, y + 1), *style.textShadow);
		}
		properties.font.draw(m_text, Vec2(x, y), style.text);
	}

	// Positions are kept as doubles, so centring a region 32 wide in a widget 45 wide gives an
	// offset of 6.5. A region larger than the widget gets a negative offset and overhangs both
	// sides when centred.
	void WidgetTexture::draw(const GUIStyle&, const GUIProperties&, const Point&) const
	{
		const double rw = m_region.size.x;
		const double rh = m_region.size.y;
		const double y = m_pos.y + (m_size.y - rh) * 0.5;
		const double x = m_alignment == 1 ? m_pos.x + (m_size.x - rw) * 0.5
			: m_alignment == 2 ? m_pos.x + (m_size.x - rw) : m_pos.x;
		m_region.draw(Vec2(x, y), White);
	}

	// Without a width of its own the line fills the window between its frames and paddings: a
	// window 300 wide with a frame of 5 and paddings of 10 gives 270. This is worked out at each
	// draw, so the line follows the window's size.
	void WidgetHorizontalLine::draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const
	{
		const int32 width = m_width ? *m_width
			: windowSize.x - 2 * properties.frameThickness - properties.paddingLeft - properties.paddingRight;
		Rect(m_pos.x, m_pos.y, width, m_height).draw(style.line);
	}

	WidgetButton::WidgetButton(const String& label, const bool enabled, const Point& size)
		: WidgetBase(enabled, size), m_label(label)
	{
		// Run once here so that the state already holds the region and the enabled flag before the
		// first frame.
		update(true);
	}

	// Turns the mouse into a click that needs both its press and its release over the button. The
	// held flag links the two frames: it survives the cursor leaving the button while the mouse
	// stays down, so coming back and releasing still counts.
	void WidgetButton::update(const bool guiEnabled)
	{
		m_state.region = rect();
		m_state.enabled = m_enabled;
		if (!m_enabled)
		{
			m_state.held = false;
			return;
		}
		if (!guiEnabled)
		{
			return;
		}
		const Rect& region = m_state.region;
		m_state.pressed = m_state.clicked = false;
		m_state.mouseOver = region.mouseOver();
		if (region.leftClicked())
		{
			m_state.held = m_state.pressed = true;
			return;
		}
		if (region.leftReleased())
		{
			// Read held before clearing it. A press that began elsewhere never set held, so
			// releasing it over this button is no click.
			m_state.clicked = m_state.held;
			m_state.held = false;
			return;
		}
		const bool down = Input::MouseL.pressed();
		// This can only keep held, never start it. A release outside the button ends it here
		// without a click, and pressed drops while the cursor is away.
		m_state.held = m_state.held && down;
		m_state.pressed = m_state.held && down && m_state.mouseOver;
	}

	void WidgetButton::draw(const GUIStyle& style, const GUIProperties& properties, const Point&) const
	{
		const Rect r = rect();
		const Rect inner = r.stretched(Point(-1, -1));
		const RectF face = RectF(inner.x - 0.5, inner.y - 0.5, inner.w, inner.h);
		r.drawFrame(2, 0, style.outline);
		if (!m_enabled)
		{
			face.draw(style.disabledFill);
		}
		else if (!properties.enabled)
		{
			face.draw(style.face);
			GlossQuad(r, properties).draw(style.faceGloss);
		}
		else if (r.leftPressed())
		{
			// The other faces are shifted by half a pixel to the top-left; this one is not, and
			// its gloss moves by the same half pixel, so the button seems to sink when pressed.
			RectF(inner).draw(style.pressedFace);
			GlossQuad(r, properties).movedBy(Vec2(0.5, 0.5)).draw(style.pressedGloss);
			const Color clear(0, 0, 0, 0), shadow(0, 0, 0, 32);
			// A shade over the lowest eighth, fading from clear to dark. An inner height of 40
			// gives a strip 5 high; below 8 the integer division leaves nothing.
			RectF(inner.x, inner.y + inner.h - 1 - inner.h / 8, inner.w, inner.h / 8).draw(clear, clear, shadow, shadow);
		}
		else if (r.mouseOver())
		{
			face.draw(style.hoverFace);
			GlossQuad(r, properties).draw(style.hoverGloss);
			face.drawFrame(0, 2, style.hoverGlow);
		}
		else
		{
			face.draw(style.face);
			GlossQuad(r, properties).draw(style.faceGloss);
		}
		properties.font.drawCenter(m_label, Vec2(r.x + r.w / 2, r.y + r.h / 2), White);
	}

	WidgetToggleSwitch::WidgetToggleSwitch(const String& offLabel, const String& onLabel, const bool on,
		const bool enabled, const Point& size)
		: WidgetBase(enabled, size), m_offLabel(offLabel), m_onLabel(onLabel)
	{
		// The knob is a square as high as the switch, and travel is the width left for it. A size
		// of 80 by 30 gives a knob of 30 that rests at 0 when off and at 50 when on.
		m_state.knobSize = size.y;
		m_state.travel = size.x - size.y;
		m_state.knobPos = on ? m_state.travel : 0;
		// Set before the update below, which compares against it; otherwise a switch created on
		// would report a change at once.
		m_state.on = on;
		update(true);
	}

	// Built from the region stored by the last update, so that must be refreshed before the knob
	// is tested against the mouse.
	RectF WidgetToggleSwitch::knob() const
	{
		return RectF(m_state.region.x + m_state.knobPos, m_state.region.y, m_state.knobSize, m_state.knobSize);
	}

	// Moves only the knob. The on flag follows in the next update, which then reports the change
	// just as it does for a click.
	void WidgetToggleSwitch::setValue(const int32 value)
	{
		m_state.knobPos = value != 0 ? m_state.travel : 0;
	}

	void WidgetToggleSwitch::update(const bool guiEnabled)
	{
		m_state.region = rect();
		m_state.enabled = m_enabled;
		m_state.changed = false;
		const bool wasOn = m_state.on;
		if (!m_enabled)
		{
			m_state.held = false;
		}
		else if (guiEnabled)
		{
			const RectF k = knob();
			const Rect track = m_state.region.shrunk3();
			// The knob is tested besides the track because it is as high as the whole switch,
			// while the track is shrunk and leaves the knob's edges outside.
			if (k.leftClicked() || track.leftClicked())
			{
				m_state.held = true;
			}
			else if (k.leftReleased() || track.leftReleased())
			{
				// A release over the switch flips it, wherever the press began.
				m_state.knobPos = m_state.knobPos == 0 ? m_state.travel : 0;
				m_state.held = false;
			}
			else
			{
				m_state.held = m_state.held && Input::MouseL.pressed();
			}
		}
		// The on flag is derived from the knob's position, also while the switch or window is
		// disabled, so that a value set by code still takes effect.
		if (m_state.knobPos == 0)
		{
			m_state.on = false;
		}
		else if (m_state.knobPos == m_state.travel)
		{
			m_state.on = true;
		}
		m_state.changed = m_state.on != wasOn;
	}

	void WidgetToggleSwitch::draw(const GUIStyle& style, const GUIProperties& properties, const Point&) const
	{
		const Rect r = rect();
		const Rect track = r.shrunk3();
		track.drawFrame(0, 1, style.outline);
		track.draw(m_state.on ? style.trackOn : style.trackOff);
		RectF(r.x + 3, r.y + 2, r.w - 6, 4.4).draw(Color(0, 0, 0, 120));
		const int32 k = m_state.knobSize;
		if (m_state.on)
		{
			// Centres the label in the part the knob leaves free. At width 80 and knob 30, the on
			// label is centred at 25, the middle of 0 to 50, and the off label at 55, the middle
			// of 30 to 80.
			properties.font.drawCenter(m_onLabel, Vec2(r.x + r.w / 2 - k / 2, r.y + r.h / 2 + 1), White);
		}
		else
		{
			properties.font.drawCenter(m_offLabel, Vec2(r.x + r.w / 2 + k / 2, r.y + r.h / 2 + 1), White);
		}
		// Laid over the track and label but before the knob, which draws its own disabled face.
		if (!m_enabled)
		{
			track.draw(WithAlpha(style.disabledFill, 140));
		}
		DrawKnob(RectF(r.x + m_state.knobPos, r.y, k, k), m_enabled, style, properties);
	}

	// The widget is one handle wider than the bar, so the handle can overhang half its width at
	// either end. A row height of 30 gives a handle of 12, and a bar of 200 makes the widget 212
	// wide.
	WidgetSlider::WidgetSlider(const double min, const double max, const double value, const int32 barLength,
		const int32 rowHeight, const bool enabled)
		: WidgetBase(enabled, Point(barLength + rowHeight / 3 + 2, rowHeight))
	{
		m_state.min = min;
		m_state.max = max;
		m_state.handleWidth = rowHeight / 3 + 2;
		m_state.height = rowHeight;
		m_state.barLength = barLength;
		m_state.handlePos = SliderHandlePos(min, max, value, barLength);
		update(true);
	}

	// The bar starts half a handle in from the region's left, so the handle's centre lies at the
	// bar's left edge plus handlePos. That makes handlePos a distance along the bar, from 0 to
	// barLength.
	Rect WidgetSlider::barRect() const
	{
		return Rect(m_state.region.x + m_state.handleWidth / 2, m_state.region.y + m_state.height / 3,
			m_state.barLength, m_state.height / 3);
	}

	RectF WidgetSlider::handleRect() const
	{
		return RectF(m_state.region.x + m_state.handlePos, m_state.region.y, m_state.handleWidth, m_state.height);
	}

	// A press on the handle starts a drag but leaves the handle in place until the mouse moves; a
	// press elsewhere on the bar moves it first. The drag then follows the cursor even off the
	// widget, until the button is released.
	void WidgetSlider::update(const bool guiEnabled)
	{
		m_state.region = rect();
		m_state.enabled = m_enabled;
		m_state.changed = false;
		const int32 before = m_state.handlePos;
		if (!m_enabled)
		{
			m_state.dragging = false;
		}
		else if (guiEnabled)
		{
			const Rect bar = barRect();
			const int32 cursorX = Mouse::Pos().x;
			// The clickable strip is 21 pixels high around the thinner bar: a bar 10 high gets 5
			// extra above it. The handle is left out of the test so that grabbing it off centre
			// does not make it jump.
			const Rect strip(bar.x, bar.y - (21 - bar.h) / 2, m_state.barLength, 21);
			if (!handleRect().leftClicked() && strip.leftClicked())
			{
				// A click on the bar brings the handle to the cursor at once.
				m_state.handlePos = cursorX - bar.x;
				m_state.dragging = true;
			}
			if (m_state.dragging && Mouse::Delta() != Point(0, 0))
			{
				m_state.moved = true;
			}
			if (handleRect().leftClicked())
			{
				m_state.dragging = true;
			}
			else if (Input::MouseL.released())
			{
				// Tested without a region, so a release anywhere ends the drag.
				m_state.dragging = m_state.moved = false;
			}
			else if (m_state.dragging && m_state.moved)
			{
				// With the bar at 106 and 200 long, a cursor at 400 gives 294, clamped to 200. The
				// inner max keeps the upper bound from falling below 0, for which std::clamp is
				// undefined.
				m_state.handlePos = std::clamp(cursorX - bar.x, 0, std::max(0, m_state.barLength));
			}
		}
		// Compares with the position at the start of this update, so only movement by the mouse
		// counts as a change.
		m_state.changed = m_state.handlePos != before;
	}

	void WidgetSlider::draw(const GUIStyle& style, const GUIProperties& properties, const Point&) const
	{
		const Rect bar = barRect();
		// A position set out of range still draws the two parts within the bar.
		const int32 split = std::clamp(m_state.handlePos, 0, std::max(0, bar.w));
		bar.drawFrame(0, 1, style.outline);
		Rect(bar.x + split, bar.y, bar.w - split, bar.h).draw(style.trackOff);
		Rect(bar.x, bar.y, split, bar.h).draw(style.trackOn);
		RectF(bar.x, bar.y - 1, m_state.barLength, 3.4).draw(Color(0, 0, 0, 120));
		if (!m_enabled)
		{
			bar.draw(WithAlpha(style.disabledFill, 140));
		}
		DrawKnob(handleRect(), m_enabled, style, properties);
	}

	WidgetCheckBox::WidgetCheckBox(const std::vector<CheckBoxItem>& items, const Optional<int32>& width,
		const int32 rowHeight, const bool enabled)
		: WidgetBase(enabled, Point(0, 0))
	{
		const ListGeometry g = ListSize(items.size(), width, rowHeight);
		// The base was given an empty size because the real one depends on the list geometry. It
		// has to be set before the update, which stores the region.
		m_size = g.size;
		m_state.items = items;
		m_state.boxSize = g.box;
		m_state.gap = g.gap;
		m_state.margin = g.margin;
		update(true);
	}

	Rect WidgetCheckBox::itemRect(const size_t i) const
	{
		return ListItemRect(m_state.region, i, m_state.boxSize, m_state.gap, m_state.margin);
	}

	// An index past the end is ignored.
	void WidgetCheckBox::setItemEnabled(const uint32 index, const bool enabled)
	{
		if (index < m_state.items.size())
		{
			m_state.items[index].enabled = enabled;
		}
	}

	// Does not raise changed, which update sets only for a click by the user.
	void WidgetCheckBox::setItemChecked(const uint32 index, const bool checked)
	{
		if (index < m_state.items.size())
		{
			m_state.items[index].checked = checked;
		}
	}

	// An item flips only when press and release both land on its box; pressedItem remembers the
	// press between frames. Labels do not react to the mouse.
	void WidgetCheckBox::update(const bool guiEnabled)
	{
		m_state.region = rect();
		m_state.enabled = m_enabled;
		m_state.changed = false;
		if (!guiEnabled)
		{
			return;
		}
		for (size_t i = 0; i < m_state.items.size(); ++i)
		{
			CheckBoxItem& item = m_state.items[i];
			const int32 index = static_cast<int32>(i);
			if (m_enabled && item.enabled)
			{
				const Rect r = itemRect(i);
				if (r.leftClicked())
				{
					m_state.pressedItem = index;
				}
				if (r.leftReleased() && m_state.pressedItem == index)
				{
					item.checked = !item.checked;
					m_state.changed = true;
				}
			}
			else if (m_state.pressedItem == index)
			{
				// An item disabled in the middle of a press forgets it, so enabling it again
				// before the release does not flip it.
				m_state.pressedItem = none;
			}
		}
		// Must come after the loop: on the frame of the release the items still need pressedItem.
		// It also drops a press that was released outside its box.
		if (!Input::MouseL.pressed())
		{
			m_state.pressedItem = none;
		}
	}

	void WidgetCheckBox::draw(const GUIStyle& style, const GUIProperties& properties, const Point&) const
	{
		const int32 box = m_state.boxSize;
		// The check mark is laid out on a grid of 23 units per box, so a box of 46 doubles every
		// coordinate.
		const double u = box / 23.0;
		for (size_t i = 0; i < m_state.items.size(); ++i)
		{
			const CheckBoxItem& item = m_state.items[i];
			const bool enabled = m_enabled && item.enabled;
			const Rect r = itemRect(i);
			// The mark is placed from the corner of the full box, not from the shrunk square in r,
			// since its grid spans the whole box.
			const Vec2 o(m_state.region.x, m_state.region.y + static_cast<int32>(i) * (box + m_state.gap));
			if (enabled && r.mouseOver())
			{
				r.draw(style.boxHoverFill);
				r.drawFrame(0, 1, style.outline);
				r.drawFrame(0, 2, style.hoverGlow);
			}
			else
			{
				r.draw(style.boxFill);
				r.drawFrame(0, 1, style.outline);
			}
			const Color shadow(0, 0, 0, 80);
			RectF(r.x, r.y - 1, r.w, 3.4).draw(shadow);
			RectF(r.x - 1, r.y, 2.4, r.h).draw(shadow);
			if (item.checked)
			{
				// Short and long stroke of the mark share the edge from (10, 14.5) to (11, 19.5),
				// so they join without a seam.
				Quad(Vec2(4.5 * u, 14 * u), Vec2(7.5 * u, 11 * u), Vec2(10 * u, 14.5 * u), Vec2(11 * u, 19.5 * u))
					.movedBy(o).draw(style.face);
				Quad(Vec2(11 * u, 19.5 * u), Vec2(10 * u, 14.5 * u), Vec2(16.5 * u, 5 * u), Vec2(20 * u, 6 * u))
					.movedBy(o).draw(style.face);
			}
			if (!enabled)
			{
				// Drawn over the mark with some transparency, so a disabled item still shows
				// whether it is checked.
				r.draw(WithAlpha(style.disabledFill, 160));
			}
			DrawItemLabel(item.label, r, box, m_state.gap, properties);
		}
	}

	WidgetRadioButton::WidgetRadioButton(const std::vector<RadioButtonItem>& items, const Optional<uint32>& selected,
		const Optional<int32>& width, const int32 rowHeight, const bool enabled)
		: WidgetBase(enabled, Point(0, 0))
	{
		const ListGeometry g = ListSize(items.size(), width, rowHeight);
		m_size = g.size;
		m_state.items = items;
		m_state.boxSize = g.box;
		m_state.gap = g.gap;
		m_state.margin = g.margin;
		// Needs the items in place, as the index is checked against their number.
		setSelectedIndex(selected);
		update(true);
	}

	Rect WidgetRadioButton::itemRect(const size_t i) const
	{
		return ListItemRect(m_state.region, i, m_state.boxSize, m_state.gap, m_state.margin);
	}

	// The circle inscribed in the item's square, in whole pixels: a square of 21 gives a radius of
	// 10. It serves both drawing and hit testing, so the square's corners do not react.
	Circle WidgetRadioButton::itemCircle(const size_t i) const
	{
		const Rect r = itemRect(i);
		return Circle(r.x + r.w / 2, r.y + r.h / 2, r.h / 2);
	}

	void WidgetRadioButton::setItemEnabled(const uint32 index, const bool enabled)
	{
		if (index < m_state.items.size())
		{
			m_state.items[index].enabled = enabled;
		}
	}

	// No index, or one past the end, clears the selection: with three items, index 3 leaves none
	// selected.
	void WidgetRadioButton::setSelectedIndex(const Optional<uint32>& index)
	{
		m_state.selected = index && *index < m_state.items.size() ? index : none;
	}

	// Works like the check box, with press and release on the same item, but a click selects and
	// cannot deselect.
	void WidgetRadioButton::update(const bool guiEnabled)
	{
		m_state.region = rect();
		m_state.enabled = m_enabled;
		m_state.changed = false;
		if (!guiEnabled)
		{
			return;
		}
		const Optional<uint32> before = m_state.selected;
		for (size_t i = 0; i < m_state.items.size(); ++i)
		{
			const int32 index = static_cast<int32>(i);
			if (m_enabled && m_state.items[i].enabled)
			{
				const Circle c = itemCircle(i);
				if (c.leftClicked())
				{
					m_state.pressedItem = index;
				}
				if (c.leftReleased() && m_state.pressedItem == index)
				{
					m_state.selected = static_cast<uint32>(i);
				}
			}
			else if (m_state.pressedItem == index)
			{
				m_state.pressedItem = none;
			}
		}
		if (!Input::MouseL.pressed())
		{
			m_state.pressedItem = none;
		}
		// Compared with the selection at the start, so clicking the item already selected reports
		// no change, nor does a selection set by code between updates.
		m_state.changed = m_state.selected != before;
	}

	void WidgetRadioButton::draw(const GUIStyle& style, const GUIProperties& properties, const Point&) const
	{
		for (size_t i = 0; i < m_state.items.size(); ++i)
		{
			const bool enabled = m_enabled && m_state.items[i].enabled;
			const Circle c = itemCircle(i);
			if (enabled && c.mouseOver())
			{
				c.draw(style.boxHoverFill);
				c.drawFrame(0, 1, style.outline);
				c.drawFrame(0, 3, style.hoverGlow);
			}
			else
			{
				c.draw(style.boxFill);
				c.drawFrame(0, 1, style.outline);
			}
			// An empty selection equals no index, so no dot is drawn then.
			if (m_state.selected == i)
			{
				// The dot has 60 percent of the circle's radius: 6 for a radius of 10.
				Circle(c.x - 0.25, c.y - 0.25, c.r * 0.6).draw(style.face);
			}
			if (!enabled)
			{
				c.draw(WithAlpha(style.disabledFill, 160));
			}
			DrawItemLabel(m_state.items[i].label, itemRect(i), m_state.boxSize, m_state.gap, properties);
		}
	}
}
