// GUIs drawn on the GPU (llvmpipe, offscreen) through the frame's GUI step: one window holding
// every widget and three overlapping windows in draw order, compared with golden images made by
// this build (ORVEX_WRITE_GOLDEN=1 writes missing or changed ones), with spot checks of the
// pixels a fault would change; then the looks of hovered and pressed widgets, the alignment of
// text and textures, the text shadow and the switch label, each checked against its colours and
// positions pixel by pixel.
#include "GUITestSupport.hpp"
#include "image/ImageTestSupport.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"
#include "engine/core/interfaces/IOrvexWindow.hpp"

using namespace orx;
using orx::test::GUIFixture;

namespace
{
	// Draws real windows and compares single pixels with colours computed from the GUI's style. A
	// test builds its GUIs, calls frame() with a cursor position and button state, takes a picture
	// with shot(), and then reads widget rectangles and states to find the pixels to check.
	// Expected colours of translucent layers come from blend(), applied from the bottom layer up.
	// Text is measured by the weighted centre of its ink instead of by single pixels. Away is the
	// cursor position for frames in which no widget should be hovered.
	const Point Away(479, 269);

	// An 8 × 8 checker of 2 × 2 squares, red and white.
	Texture Checker()
	{
		return Texture(orx::test::Checker(8, 2, Color(220, 30, 30), Color(255, 255, 255)));
	}

	// The pixels of the rectangle within tolerance of the colour.
	size_t CountNear(const Image& image, const Rect& r, const Color& color, const int tolerance = 24)
	{
		// Adds one for each pixel whose red, green and blue all lie within tolerance; alpha is not
		// compared. The rectangle must lie inside the image, since indices are not clamped.
		size_t n = 0;
		for (int32 y = r.y; y < r.y + r.h; ++y)
		{
			for (int32 x = r.x; x < r.x + r.w; ++x)
			{
				const Color c = image.data()[static_cast<size_t>(y) * image.width() + x];
				n += std::abs(c.r - color.r) <= tolerance && std::abs(c.g - color.g) <= tolerance
					&& std::abs(c.b - color.b) <= tolerance;
			}
		}
		return n;
	}

	// Works for check boxes and radio buttons alike, whose states share these members. Item i
	// starts i * (boxSize + gap) below the region's top, and the cell is then shrunk by half the
	// margin to leave the drawn box.
	template <class State>
	Rect ItemRect(const State& s, const int32 i)
	{
		return Rect(s.region.x, s.region.y + i * (s.boxSize + s.gap), s.boxSize, s.boxSize)
			.stretched(Point(-(s.margin / 2), -(s.margin / 2)));
	}
}

TEST_F(GUIFixture, EveryWidgetInOneWindow)
{
	const GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	GUI g(style);
	g.setPos(Point(6, 6));
	const Texture checker = Checker();
	g.addText(u"title", u"Orvex GUI");
	g.addTexture(u"tex", checker.resize(16, 16));
	g.addSpace(u"gap", Point(4, 4));
	g.addButton(u"ok", u"OK");
	g.addButton(u"off", u"Off", none, false);
	g.addHorizontalLine(u"rule", none, 2);
	g.addToggleSwitch(u"switch", u"OFF", u"ON", true);
	g.addSlider(u"slider", 0, 100, 60);
	g.addNewLine();
	g.addCheckBox(u"checks", { { u"on", true, true }, { u"off", false, true }, { u"dim", true, false } }, 90);
	g.addRadioButton(u"radio", { { u"one" }, { u"two" }, { u"dim", false } }, 1u, 90);
	// Rectangles and states are read after this frame, so that they are the ones the picture was
	// drawn with.
	frame(Away, false);
	const Image image = shot();
	expectGolden(image, "every_widget");

	const Rect window = g.getRect();
	// The window must fit the target, or the spot checks below would read outside the picture.
	ASSERT_LE(window.x + window.w, W);
	ASSERT_LE(window.y + window.h, H);
	const int32 F = g.getProperties().frameThickness;
	// The style's background is blended over the cleared target, since it need not be opaque.
	const Color background = blend(*style.background, Background);
	{
		SCOPED_TRACE("frame rings and the content background");
		// Across a frame of 5 the samples fall on columns 0, 2 and 4, then on column 7 inside the
		// padding, and last just outside the right edge.
		expectNear(at(image, window.x, window.y + window.h / 2), style.frameOuter);
		expectNear(at(image, window.x + 2, window.y + window.h / 2), style.frameFill);
		expectNear(at(image, window.x + F - 1, window.y + window.h / 2), style.frameInner);
		expectNear(at(image, window.x + F + 2, window.y + window.h / 2), background);
		expectNear(at(image, window.x + window.w + 1, window.y + window.h / 2), Background);
	}
	{
		SCOPED_TRACE("buttons: the face, and the disabled fill");
		const Rect ok = g.getWidgetRect(GUIWidgetType::Button, u"ok");
		// Low and to the left in the button, clear of the gloss in its upper part and of the
		// centred label.
		expectNear(at(image, ok.x + 3, ok.y + ok.h - 4), style.face);
		// The face, half a pixel up and left, covers the outline's left column: it shows right and below.
		expectNear(at(image, ok.x + ok.w - 1, ok.y + ok.h / 2), style.outline);
		expectNear(at(image, ok.x + ok.w / 2, ok.y + ok.h - 1), style.outline);
		const Rect off = g.getWidgetRect(GUIWidgetType::Button, u"off");
		expectNear(at(image, off.x + 3, off.y + off.h - 4), style.disabledFill);
	}
	{
		SCOPED_TRACE("the rule spans the content area");
		const Rect rule = g.getWidgetRect(GUIWidgetType::HorizontalLine, u"rule");
		// The rule was added without a width, so it must reach the right end of the content: still
		// line colour 2 pixels before that end, background 2 pixels after it.
		const int32 contentRight = window.x + window.w - F - g.getProperties().paddingRight;
		expectNear(at(image, rule.x + 1, rule.y + 1), style.line);
		expectNear(at(image, contentRight - 2, rule.y + 1), style.line);
		expectNear(at(image, contentRight + 2, rule.y + 1), background);
	}
	{
		SCOPED_TRACE("the switch is on: its track in trackOn");
		const Rect s = g.getWidgetRect(GUIWidgetType::ToggleSwitch, u"switch");
		expectNear(at(image, s.x + 4, s.y + s.h - 5), style.trackOn);
	}
	{
		SCOPED_TRACE("the slider: trackOn left of the handle, trackOff right of it");
		const WidgetSliderState s = g.getSliderState(u"slider");
		// The value 60 of 0 to 100 puts the handle at 60 % of the bar, in whole pixels.
		ASSERT_EQ(s.handlePos, s.barLength * 60 / 100);
		// The bar starts half a handle inside the region, so that the handle's centre can reach
		// both ends of it.
		const int32 barX = s.region.x + s.handleWidth / 2;
		// The bar fills the middle third of the height, and this is its last row: for a height of
		// 15, rows 5 to 9, so row 9.
		const int32 barBottom = s.region.y + s.height / 3 + s.height / 3 - 1;
		expectNear(at(image, barX + 2, barBottom), style.trackOn);
		expectNear(at(image, s.region.x + s.handlePos - 3, barBottom), style.trackOn);
		// The handle covers handleWidth pixels from region.x + handlePos; this point lies past its
		// right edge, the one before it just left of its left edge.
		expectNear(at(image, barX + s.handlePos + s.handleWidth + 3, barBottom), style.trackOff);
		expectNear(at(image, barX + s.barLength - 2, barBottom), style.trackOff);
	}
	{
		SCOPED_TRACE("check marks only in the checked boxes");
		const WidgetCheckBoxState c = g.getCheckBoxState(u"checks");
		// The mark is drawn in the face colour, so counting such pixels finds it without fixing
		// its exact shape.
		EXPECT_GT(CountNear(image, ItemRect(c, 0), style.face), 2u);
		EXPECT_EQ(CountNear(image, ItemRect(c, 1), style.face), 0u);
		// The empty box is also checked for its fill, since a box that was not drawn at all would
		// have no mark either.
		expectNear(at(image, ItemRect(c, 1).x + 2, ItemRect(c, 1).y + ItemRect(c, 1).h - 3), style.boxFill);
		// The disabled item is veiled in disabledFill.
		const Rect dim = ItemRect(c, 2);
		// The veil has alpha 160 of 255, so about 63 % of the result is disabledFill and the rest
		// the box's fill.
		expectNear(at(image, dim.x + 2, dim.y + dim.h - 3),
			blend(Color(style.disabledFill.r, style.disabledFill.g, style.disabledFill.b, 160), style.boxFill));
	}
	{
		SCOPED_TRACE("the radio dot only in the selected item");
		const WidgetRadioButtonState r = g.getRadioButtonState(u"radio");
		EXPECT_EQ(CountNear(image, ItemRect(r, 0), style.face), 0u);
		EXPECT_GT(CountNear(image, ItemRect(r, 1), style.face), 2u);
		const Rect one = ItemRect(r, 0);
		// The centre is where a dot would be, so the plain fill there shows that item 0 is not
		// selected.
		expectNear(at(image, one.x + one.w / 2, one.y + one.h / 2), style.boxFill);
	}
	{
		SCOPED_TRACE("the texture and the text");
		const Rect tex = g.getWidgetRect(GUIWidgetType::Texture, u"tex");
		// The texture is centred vertically in its widget, which can be taller than the 16 pixels
		// drawn.
		const int32 ty = tex.y + (tex.h - 16) / 2;
		// At 16 pixels each checker square is 4 pixels wide, so column 1 is in the first, red
		// square and column 5 in the white one beside it.
		expectNear(at(image, tex.x + 1, ty + 1), Color(220, 30, 30), 12);
		expectNear(at(image, tex.x + 5, ty + 1), Color(255, 255, 255), 12);
		// Glyph edges are blended with the background, so a wider tolerance is used and only a
		// minimum number of white pixels is asked for.
		EXPECT_GT(CountNear(image, g.getWidgetRect(GUIWidgetType::Text, u"title"), Color(255, 255, 255), 60), 10u);
	}
}

TEST_F(GUIFixture, OverlappingWindowsInDrawOrder)
{
	const GUIStyle blue = GUIStyle::fromColor(Color(0, 140, 220, 255));
	const GUIStyle red = GUIStyle::fromColor(Color(220, 40, 40, 255));
	const GUIStyle green = GUIStyle::fromColor(Color(40, 180, 60, 255));
	// Orders 3, -1, 3: the red one first, then the blue and green ones in creation order.
	GUI a(blue), b(red), c(green);
	a.setDrawOrder(3);
	b.setDrawOrder(-1);
	c.setDrawOrder(3);
	a.setPos(Point(20, 20));
	b.setPos(Point(70, 30));
	c.setPos(Point(130, 100));
	for (const GUI* g : { &a, &b, &c })
	{
		g->addSpace(u"space", Point(110, 60));
		g->addNewLine();
		g->addButton(u"b", u"Button");
	}
	frame(Away, false);
	const Image image = shot();
	expectGolden(image, "overlapping");

	const Rect ra = a.getRect(), rb = b.getRect(), rc = c.getRect();
	// The points below lie 12 pixels inside a window's corner, so the windows must overlap by more
	// than that.
	ASSERT_GT(ra.x + ra.w, rb.x + 20);
	ASSERT_GT(rb.y + rb.h, rc.y + 20);
	// What the backgrounds of the windows over the point make of what lies below, red, blue, green.
	const auto layered = [&](const Point& p, Color below, const int from)
	{
		// This list must follow the draw order, not the order of creation: each background is
		// blended over the result of those before it.
		const std::pair<Rect, GUIStyle> order[] = { { rb, red }, { ra, blue }, { rc, green } };
		for (int i = from; i < 3; ++i)
		{
			if (order[i].first.contains(p))
			{
				below = blend(*order[i].second.background, below);
			}
		}
		return below;
	};
	// With a frame of 5 and padding of 10, a point 12 pixels from a window's edge is past the
	// frame and short of that window's content at 15.
	struct Case
	{
		const char* name;
		Point p;
	};
	// Inside the padding, away from frames and widgets: only backgrounds meet there.
	const Case cases[] = {
		{ "blue alone", Point(ra.x + 12, ra.y + 30) },
		{ "blue over red: drawn after it though created first", Point(rb.x + 12, rb.y + 12) },
		{ "green over blue over red", Point(rc.x + 12, rc.y + 12) },
		{ "green over red", Point(rb.x + rb.w - 12, rb.y + rb.h - 8) },
		{ "red alone", Point(rb.x + rb.w - 8, rb.y + rb.h / 2) },
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE(k.name);
		for (const GUI* g : { &a, &b, &c })
		{
			ASSERT_FALSE(g->getWidgetRect(GUIWidgetType::Button, u"b").contains(k.p));
		}
		expectNear(at(image, k.p.x, k.p.y), layered(k.p, Background, 0));
	}
	// layered() leaves out windows that do not contain the point, so without these checks a case
	// could pass although nothing overlaps there.
	ASSERT_TRUE(ra.contains(Point(rb.x + 12, rb.y + 12)));
	ASSERT_TRUE(ra.contains(Point(rc.x + 12, rc.y + 12)) && rb.contains(Point(rc.x + 12, rc.y + 12)));
	SCOPED_TRACE("the red button's face under the blue window's background");
	const Rect redButton = b.getWidgetRect(GUIWidgetType::Button, u"b");
	// Below the middle of the button, under the gloss. The button starts at (70 + 15, 30 + 15 + 60
	// + 10) = (85, 115), which the blue window at (20, 20) reaches over.
	const Point face(redButton.x + 3, redButton.y + 3 + redButton.h / 2);
	ASSERT_TRUE(ra.contains(face) || rc.contains(face));
	// Starts at 1, because the red window's own background lies beneath its button and must not be
	// blended on top of the face.
	expectNear(at(image, face.x, face.y), layered(face, red.face, 1));
}

TEST_F(GUIFixture, DisabledFramelessAndCursor)
{
	const GUIStyle blue = GUIStyle::fromColor(Color(0, 140, 220, 255));
	GUIStyle frameless = blue;
	// Without a background colour the frame is left out as well, as checked further down.
	frameless.background = none;
	GUI disabled(blue), bare(frameless);
	disabled.addButton(u"b", u"B");
	// Disables the GUI as a whole, not the button: the button keeps its normal face and the
	// overlay goes over everything.
	disabled.setEnabled(false);
	bare.addButton(u"b", u"B");
	bare.setPos(Point(150, 20));
	Image image(4, 4, Color(255, 0, 255));
	GUI::SetCursorTexture(TextureRegion(Texture(image)), Point(2, 2));
	// The program leaves blending off: the GUI step blends all the same and gives the state back.
	const BlendState opaque{ false, BlendValue::One, BlendValue::Zero, BlendValue::OpAdd };
	// Set before the frame so that the translucent colours checked below come out right only if
	// the GUI step turns blending on itself.
	OrvexEngine::GetSprite()->setBlendState(opaque);
	frame(Point(200, 200), false);
	const Image picture = shot();
	EXPECT_EQ(OrvexEngine::GetSprite()->getBlendState(), opaque);

	const Rect d = disabled.getRect();
	const Rect face = disabled.getWidgetRect(GUIWidgetType::Button, u"b");
	SCOPED_TRACE("a disabled GUI: the face, then the 140-alpha overlay on top");
	expectNear(at(picture, face.x + 3, face.y + face.h - 4), blend(*blue.disabledOverlay, blue.face));
	// The overlay also covers the parts without widgets: here it lies on the window's background,
	// which in turn lies on the target.
	expectNear(at(picture, d.x + 8, d.y + d.h / 2), blend(*blue.disabledOverlay, blend(*blue.background, Background)));
	SCOPED_TRACE("no background: no frame, the widgets still drawn");
	const Rect r = bare.getRect();
	// These two columns would hold the outer ring and the fill of a frame if one were drawn.
	expectNear(at(picture, r.x, r.y + r.h / 2), Background);
	expectNear(at(picture, r.x + 2, r.y + r.h / 2), Background);
	const Rect button = bare.getWidgetRect(GUIWidgetType::Button, u"b");
	expectNear(at(picture, button.x + 3, button.y + button.h - 4), blue.face);
	SCOPED_TRACE("the cursor region at the mouse less the hot spot");
	// With the mouse at (200, 200) and the hot spot at (2, 2) the 4 × 4 image covers 198 to 201
	// both ways, so 197 and 202 are the first pixels outside it.
	expectNear(at(picture, 198, 198), Color(255, 0, 255));
	expectNear(at(picture, 201, 201), Color(255, 0, 255));
	expectNear(at(picture, 202, 202), Background);
	expectNear(at(picture, 197, 197), Background);
	// The cursor texture belongs to the GUI class and not to one window, so it has to be taken
	// away explicitly; the next picture then shows the target again.
	GUI::SetCursorTexture(none);
	const Image after = shot();
	expectNear(at(after, 198, 198), Background);
}

TEST_F(GUIFixture, SliderPositionSetBeyondTheBarKeepsTheTrackWithinIt)
{
	const GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	GUI g(style);
	g.addSlider(u"s", 0, 1, 0, 100);
	// The number is the handle's position in pixels along the bar, not a value in the slider's
	// range of 0 to 1.
	g.setValue(GUIWidgetType::Slider, u"s", 140); // stored as it is
	frame(Away, false);
	const Image image = shot();
	const WidgetSliderState s = g.getSliderState(u"s");
	ASSERT_EQ(s.handlePos, 140);
	const int32 barX = s.region.x + s.handleWidth / 2;
	const int32 barBottom = s.region.y + s.height / 3 + s.height / 3 - 1;
	// Halfway along the bar, well left of the handle, so the track has the colour of its on part.
	expectNear(at(image, barX + 50, barBottom), style.trackOn);
	// Between the bar's end and the handle: the window, not a track drawn past the bar.
	expectNear(at(image, barX + s.barLength + 4, barBottom), blend(*style.background, Background));
}

TEST_F(GUIFixture, BackgroundTextureTiledAtItsPixelSizeOrStretched)
{
	GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	style.backgroundTexture = Checker();
	GUIStyle stretched = style;
	// Tiling is the default: the other style leaves this flag as fromColor set it.
	stretched.tileBackground = false;
	GUI tiled(style), whole(stretched);
	for (const GUI* g : { &tiled, &whole })
	{
		g->addSpace(u"s", Point(130, 70));
	}
	whole.setPos(Point(200, 0));
	frame(Away, false);
	const Image image = shot();
	const Color red(220, 30, 30), white(255, 255, 255);
	const Rect t = tiled.getRect();
	// 130 × 70 of content plus 15 on every side. The sample points below are worked out from this
	// size.
	ASSERT_EQ(t, Rect(0, 0, 160, 100));
	SCOPED_TRACE("tiled: the 8-pixel checker repeats from the window's corner");
	// Column 9 is texel 9 - 8 = 1 of the second tile, in a red square; column 11 is texel 3, in
	// the white one. 17 and 19 repeat this one tile further along the diagonal.
	expectNear(at(image, t.x + 9, t.y + 9), red, 12);
	expectNear(at(image, t.x + 11, t.y + 9), white, 12);
	expectNear(at(image, t.x + 17, t.y + 17), red, 12);
	expectNear(at(image, t.x + 19, t.y + 17), white, 12);
	SCOPED_TRACE("stretched: one texel is a fifth of the window wide");
	const Rect w = whole.getRect();
	// Eight texels over 160 × 100 pixels make each 20 × 12.5. Columns 50, 70 and 90 lie in the
	// middle of texels 2, 3 and 4, and row 18 near the middle of texel row 1, where filtering
	// mixes in little of the neighbours.
	expectNear(at(image, w.x + 50, w.y + 18), white, 12); // texel (2, 1)
	expectNear(at(image, w.x + 70, w.y + 18), white, 12); // texel (3, 1)
	expectNear(at(image, w.x + 90, w.y + 18), red, 12); // texel (4, 1)
}

namespace
{
	// Where the red channel says the ink of white text lies, over a ground whose red is bgRed:
	// the coverage-weighted centre of the rectangle and the total coverage.
	struct Ink
	{
		double x = 0, y = 0, sum = 0;
	};

	// A pixel counts by how far its red rises from bgRed towards 255: over 0, a red of 51 weighs
	// 0.2. This gives a centre finer than a pixel. bgRed must be below 255, or the divisor is
	// zero.
	Ink InkOf(const Image& image, const Rect& r, const int bgRed)
	{
		Ink ink;
		for (int32 y = r.y; y < r.y + r.h; ++y)
		{
			for (int32 x = r.x; x < r.x + r.w; ++x)
			{
				const int red = image.data()[static_cast<size_t>(y) * image.width() + x].r;
				const double a = std::max(0, red - bgRed) / double(255 - bgRed);
				ink.x += a * x;
				ink.y += a * y;
				ink.sum += a;
			}
		}
		// Without any ink the centre stays at (0, 0), so callers check sum before relying on x and
		// y.
		if (ink.sum > 0)
		{
			ink.x /= ink.sum;
			ink.y /= ink.sum;
		}
		return ink;
	}

	Point Center(const Rect& r)
	{
		return Point(r.x + r.w / 2, r.y + r.h / 2);
	}

	// A style whose grounds under text carry no red, so that red measures white ink alone.
	GUIStyle RedlessGrounds()
	{
		GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
		// Opaque, so that no red of the target shows through.
		style.background = Color(0, 60, 90, 255);
		style.trackOff = Color(0, 50, 110, 255);
		return style;
	}
}

TEST_F(GUIFixture, HoveredAndPressedLookOfEveryWidgetKind)
{
	const GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	GUI g(style);
	g.setPos(Point(10, 10));
	g.addButton(u"b", u"OK", 100);
	g.addSlider(u"s", 0, 100, 50, 100);
	g.addNewLine();
	g.addToggleSwitch(u"t", u"OFF", u"ON");
	g.addCheckBox(u"c", { { u"a", false, true } }, 60);
	g.addRadioButton(u"r", { { u"a", true } }, none, 60);
	// This frame comes before the positions are read. They are read only once, so the cases below
	// must leave the handle, the knob and the boxes where they are.
	frame(Away, false);
	const Color ground = blend(*style.background, Background);
	// The glow is drawn outside a widget's edge, so its expected colour depends on what lies
	// below: the window's background or an outline.
	const auto glowOver = [&](const Color& below) { return blend(style.hoverGlow, below); };

	const Rect b = g.getWidgetRect(GUIWidgetType::Button, u"b");
	ASSERT_GE(b.h, 16); // room for the face below the gloss and above the pressed shadow
	// The outline takes one pixel at the top and one at the bottom.
	const int32 innerH = b.h - 2;
	// The pressed shadow is a strip of an eighth of the inner height. For a button 26 high, innerH
	// is 24 and the strip 3 rows, from b.y + 21 to b.y + 23; this is the last.
	const int32 shadowRow = b.y + 1 + innerH - 1 - innerH / 8 + innerH / 8 - 1; // the strip's last row
	// The strip darkens downwards to alpha 32, and a row is coloured by its middle. With 3 rows
	// the last is at 2.5 / 3, about 0.83, which gives alpha 27. The height check above keeps
	// innerH / 8 from being zero.
	const double shadowT = (innerH / 8 - 0.5) / (innerH / 8);
	const Color shadow(0, 0, 0, static_cast<uint8>(32 * shadowT + 0.5));
	const Point buttonFace(b.x + 4, b.y + 10), buttonGloss(b.x + 10, b.y + 3), buttonGlow(b.x - 1, b.y + 10);
	const Point buttonShadow(b.x + 4, shadowRow);
	// The point for the plain face must stay above the shadow strip, or the pressed face would be
	// compared with a darkened pixel.
	ASSERT_LT(buttonFace.y, shadowRow - 1);

	const WidgetSliderState s = g.getSliderState(u"s");
	ASSERT_GE(s.height, 15);
	const int32 hx = s.region.x + s.handlePos;
	const Point handleCentre(hx + s.handleWidth / 2, s.region.y + s.height / 2);
	const Point handleFace(hx + 2, s.region.y + s.height - 4), handleGlow(hx - 1, s.region.y + s.height - 3);
	// Ten pixels along the bar, while the handle stands at its middle: over the slider but not
	// over the handle.
	const Point onTheBar(s.region.x + s.handleWidth / 2 + 10, handleCentre.y);

	const WidgetToggleSwitchState t = g.getToggleSwitchState(u"t");
	const int32 k = t.knobSize;
	// The switch is off, so its knob is at the left end of the region.
	const Point knobCentre(t.region.x + k / 2, t.region.y + k / 2);
	ASSERT_GE(k, 16);
	const Point knobFace(t.region.x + k / 2, t.region.y + k - 4), knobGlow(t.region.x - 1, t.region.y + k - 4);
	const Point knobGloss(t.region.x + 6, t.region.y + 3); // inside the gloss quad of the knob's face
	// Near the right end, the far side from the knob.
	const Point onTheTrack(t.region.x + t.region.w - 6, t.region.y + t.region.h / 2);

	const Rect box = ItemRect(g.getCheckBoxState(u"c"), 0);
	const Point boxCentre(box.x + box.w / 2, box.y + box.h / 2);
	// The ring lies just outside the box's rectangle and the glow one pixel further out.
	const Point boxFill(box.x + box.w - 3, box.y + box.h - 3), boxRing(box.x + box.w, box.y + box.h / 2),
		boxGlow(box.x + box.w + 1, box.y + box.h / 2);

	const Rect square = ItemRect(g.getRadioButtonState(u"r"), 0);
	const int32 radius = square.h / 2;
	const Point circleCentre(square.x + square.w / 2, square.y + square.h / 2);
	const Point circleGlow(circleCentre.x + radius + 1, circleCentre.y);
	const Point squareCorner(square.x + 1, square.y + 1);
	// The corner must be in the square but not in the circle: with radius 8 it is 7 pixels from
	// the centre both ways, a distance of about 9.9.
	ASSERT_FALSE(Circle(circleCentre.x, circleCentre.y, radius).contains(squareCorner));

	struct Sample
	{
		const char* what;
		Point at;
		Color expected;
	};
	// An empty samples list marks the one case with a path of its own, in which the button goes
	// down elsewhere.
	struct Case
	{
		const char* name;
		Point cursor;
		bool down;
		std::vector<Sample> samples;
	};
	// The plain looks are shared: cases expecting no reaction use them, and so does the last check
	// of all kinds together.
	const std::vector<Sample> buttonPlain = { { "face", buttonFace, style.face }, { "gloss", buttonGloss, style.faceGloss },
		{ "no glow", buttonGlow, ground } };
	const std::vector<Sample> handlePlain = { { "face", handleFace, style.face }, { "no glow", handleGlow, ground } };
	const std::vector<Sample> knobPlain = { { "face", knobFace, style.face }, { "gloss", knobGloss, style.faceGloss },
		{ "no glow", knobGlow, ground } };
	const std::vector<Sample> boxPlain = { { "fill", boxFill, style.boxFill }, { "ring", boxRing, style.outline },
		{ "no glow", boxGlow, ground } };
	const std::vector<Sample> circlePlain = { { "fill", circleCentre, style.boxFill }, { "no glow", circleGlow, ground } };
	const Case cases[] = {
		{ "button hovered", Center(b), false,
			{ { "face", buttonFace, style.hoverFace }, { "gloss", buttonGloss, style.hoverGloss },
				{ "glow", buttonGlow, glowOver(ground) }, { "no shadow", buttonShadow, style.hoverFace } } },
		{ "button pressed", Center(b), true,
			{ { "face", buttonFace, style.pressedFace }, { "gloss", buttonGloss, style.pressedGloss },
				{ "no glow", buttonGlow, ground }, { "shadow", buttonShadow, blend(shadow, style.pressedFace) } } },
		{ "button with the button down elsewhere and the cursor moved over it", Center(b), true, {} },
		{ "button, cursor away", Away, false, buttonPlain },
		{ "handle hovered", handleCentre, false,
			{ { "face", handleFace, style.hoverFace }, { "glow", handleGlow, glowOver(ground) } } },
		{ "handle pressed", handleCentre, true,
			{ { "face", handleFace, style.pressedFace }, { "no glow", handleGlow, ground } } },
		{ "slider bar hovered beside the handle", onTheBar, false, handlePlain },
		{ "knob hovered", knobCentre, false,
			{ { "face", knobFace, style.hoverFace }, { "gloss", knobGloss, style.hoverGloss },
				{ "glow", knobGlow, glowOver(ground) } } },
		{ "knob pressed", knobCentre, true,
			{ { "face", knobFace, style.pressedFace }, { "gloss", knobGloss, style.pressedGloss },
				{ "no glow", knobGlow, ground } } },
		{ "switch track hovered, not its knob", onTheTrack, false, knobPlain },
		{ "switch track pressed, not its knob", onTheTrack, true, knobPlain },
		{ "check box hovered", boxCentre, false,
			{ { "fill", boxFill, style.boxHoverFill }, { "ring", boxRing, glowOver(style.outline) },
				{ "glow", boxGlow, glowOver(ground) } } },
		{ "check box pressed: as hovered", boxCentre, true,
			{ { "fill", boxFill, style.boxHoverFill }, { "glow", boxGlow, glowOver(ground) } } },
		{ "check box, cursor away", Away, false, boxPlain },
		{ "radio circle hovered", circleCentre, false,
			{ { "fill", circleCentre, style.boxHoverFill }, { "glow", circleGlow, glowOver(ground) } } },
		{ "radio circle pressed: as hovered", circleCentre, true,
			{ { "fill", circleCentre, style.boxHoverFill }, { "glow", circleGlow, glowOver(ground) } } },
		{ "radio square's corner, outside its circle", squareCorner, false, circlePlain },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Releases the button away from every widget, so that neither a press nor a hover carries
		// over and no press ends as a click that changes a value.
		frame(Away, false);
		if (c.samples.empty())
		{
			// Pressed away from every widget, then moved over the button: drawn pressed all the same.
			frame(Away, true);
			// Only the cursor moves here; the button stays down from the frame before.
			moveTo(c.cursor);
			const Image image = shot();
			expectNear(at(image, buttonFace.x, buttonFace.y), style.pressedFace);
			expectNear(at(image, buttonGloss.x, buttonGloss.y), style.pressedGloss);
			// The pressed look follows from the cursor and the button alone, while held needs the
			// press to have begun on the widget.
			EXPECT_FALSE(g.getButtonState(u"b").held);
			continue;
		}
		frame(c.cursor, c.down);
		const Image image = shot();
		for (const Sample& sample : c.samples)
		{
			SCOPED_TRACE(sample.what);
			expectNear(at(image, sample.at.x, sample.at.y), sample.expected);
		}
	}
	// Nothing hovered: every kind plain.
	frame(Away, false);
	const Image image = shot();
	// The points still date from before the first case, so this also fails if one of the presses
	// moved the handle or the knob.
	for (const auto* samples : { &buttonPlain, &handlePlain, &knobPlain, &boxPlain, &circlePlain })
	{
		for (const Sample& sample : *samples)
		{
			SCOPED_TRACE(sample.what);
			expectNear(at(image, sample.at.x, sample.at.y), sample.expected);
		}
	}
}

TEST_F(GUIFixture, TextAlignedLeftCentredAndRight)
{
	const GUIStyle style = RedlessGrounds();
	GUI g(style);
	g.setPos(Point(10, 10));
	for (const char16_t* name : { u"0", u"1", u"2" })
	{
		// The name's digit is also the alignment: 0 left, 1 centred, 2 right.
		g.addText(name, u"Hi", 120, name[0] - u'0');
		g.addNewLine();
	}
	frame(Away, false);
	const Image image = shot();
	const Rect t = g.getProperties().font.region(u"Hi");
	const Rect left = g.getWidgetRect(GUIWidgetType::Text, u"0");
	ASSERT_EQ(left.w, 120);
	// Centring moves the text by this much and right alignment by twice as much: a text 20 wide
	// moves by 50 and by 100.
	const int32 dx = (120 - t.w) / 2;
	// The left-aligned text is the reference for the other two, so the test needs no knowledge of
	// the glyphs' shapes.
	const Ink base = InkOf(image, left, 0);
	ASSERT_GT(base.sum, 5.0);
	// Left: the ink within the text's own width at the widget's left edge.
	EXPECT_GE(base.x, left.x);
	EXPECT_LE(base.x, left.x + t.w);
	// From 2 pixels past the text to the widget's right edge there must be no ink.
	EXPECT_NEAR(InkOf(image, Rect(left.x + t.w + 2, left.y, 120 - t.w - 2, left.h), 0).sum, 0.0, 0.05);
	for (const int32 alignment : { 1, 2 })
	{
		SCOPED_TRACE(alignment);
		const Rect r = g.getWidgetRect(GUIWidgetType::Text, alignment == 1 ? u"1" : u"2");
		const Ink ink = InkOf(image, r, 0);
		// Equal ink means that the whole word was drawn, not cut off at an edge; only then do the
		// centres compare.
		EXPECT_NEAR(ink.sum, base.sum, 0.05 * base.sum);
		// Both centres are taken relative to their own widget, so what is left is the shift by the
		// alignment.
		EXPECT_NEAR(ink.x - r.x, base.x - left.x + alignment * dx, 0.2);
		EXPECT_NEAR(ink.y - r.y, base.y - left.y, 0.2);
	}
}

TEST_F(GUIFixture, TextShadowOneRightAndDownUnderTheText)
{
	// On black, white text is grey by its coverage in every channel, and a red shadow adds to red
	// alone: green shows the text, red less green the shadow where no text covers it.
	GUIStyle plain = GUIStyle::fromColor(Color(0, 140, 220, 255));
	plain.background = Color(0, 0, 0, 255);
	GUIStyle shadowed = plain;
	shadowed.textShadow = Color(255, 0, 0, 255);
	GUI a(shadowed), b(plain);
	a.setPos(Point(10, 10));
	// Same x and same text, far enough below for the windows not to meet: the plain window gives
	// the text's coverage at each offset.
	b.setPos(Point(10, 100));
	a.addText(u"t", u"HueDuel");
	b.addText(u"t", u"HueDuel");
	frame(Away, false);
	const Image image = shot();
	const Rect ra = a.getWidgetRect(GUIWidgetType::Text, u"t");
	const Rect rb = b.getWidgetRect(GUIWidgetType::Text, u"t");
	ASSERT_EQ(ra.size(), rb.size());
	// Offsets of -1 are asked for as well; they fall in the window's black padding and read as no
	// text.
	const auto text = [&](const int32 x, const int32 y) { return static_cast<int>(at(image, rb.x + x, rb.y + y).g); };
	size_t shadowAlone = 0, overlap = 0;
	// Runs one row and one column past the widget, as the shadow reaches one pixel further down
	// and right than the text.
	for (int32 y = 0; y <= ra.h; ++y)
	{
		for (int32 x = 0; x <= ra.w; ++x)
		{
			SCOPED_TRACE(testing::Message() << x << "," << y);
			const Color withShadow = at(image, ra.x + x, ra.y + y);
			// The text is the same with a shadow: it is drawn over it.
			ASSERT_NEAR(withShadow.g, text(x, y), 3);
			ASSERT_NEAR(withShadow.b, text(x, y), 3);
			const int upLeft = text(x - 1, y - 1);
			// Counts pixels that both the text and the shadow cover noticeably: the product of two
			// half-covered ones, 128 * 128 = 16384, is well above the limit of 5100.
			overlap += text(x, y) * upLeft > 20 * 255;
			if (text(x, y) <= 2)
			{
				// Where no text is, the shadow is the text's coverage one pixel up and to the left.
				ASSERT_NEAR(withShadow.r, upLeft, 3);
				shadowAlone += upLeft > 128;
			}
		}
	}
	// The checks in the loop depend on conditions, so these counts make sure that enough pixels
	// met them.
	EXPECT_GT(shadowAlone, 5u);
	EXPECT_GT(overlap, 0u); // places where drawing the shadow last would show
	// Without a shadow style nothing red: the plain text is grey.
	for (int32 y = 0; y <= rb.h; ++y)
	{
		for (int32 x = 0; x <= rb.w; ++x)
		{
			ASSERT_NEAR(at(image, rb.x + x, rb.y + y).r, text(x, y), 3) << x << "," << y;
		}
	}
}

TEST_F(GUIFixture, TextureAlignedLeftCentredAndRight)
{
	const GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	GUI g(style);
	g.setPos(Point(10, 10));
	const Texture checker = Checker();
	for (const char16_t* name : { u"0", u"1", u"2" })
	{
		// The widget is 100 wide and the texture 16, which leaves 84 pixels to align within.
		g.addTexture(name, checker.resize(16, 16), 100, name[0] - u'0');
		g.addNewLine();
	}
	frame(Away, false);
	const Image image = shot();
	const Color red(220, 30, 30), white(255, 255, 255), ground = blend(*style.background, Background);
	for (const int32 alignment : { 0, 1, 2 })
	{
		SCOPED_TRACE(alignment);
		const Rect r = g.getWidgetRect(GUIWidgetType::Texture, alignment == 0 ? u"0" : alignment == 1 ? u"1" : u"2");
		ASSERT_EQ(r.w, 100);
		// Left edge of the texture: x, x + (w - 16) / 2 or x + w - 16; rows centred by (h - 16) / 2.
		const int32 left = r.x + alignment * (100 - 16) / 2;
		// Two pixels below the texture's top, inside the first row of squares. Halving as a double
		// keeps a half-pixel start: for a height of 21 it is 2.5 + 2, so row 4.
		const int32 row = r.y + static_cast<int32>((r.h - 16) * 0.5 + 2);
		expectNear(at(image, left + 1, row), red, 12);
		expectNear(at(image, left + 2, row), red, 12);
		expectNear(at(image, left + 5, row), white, 12);
		// The squares are 4 pixels wide, so column 14 lies in the fourth and last one, which is
		// white; it shows that the texture is drawn at its full width.
		expectNear(at(image, left + 14, row), white, 12);
		// The ground is looked at only on sides where the widget has room beside the texture.
		if (alignment > 0)
		{
			expectNear(at(image, left - 2, row), ground);
		}
		if (alignment < 2)
		{
			expectNear(at(image, left + 18, row), ground);
		}
	}
}

TEST_F(GUIFixture, SwitchLabelCentredInTheTrackBesideTheKnob)
{
	const GUIStyle style = RedlessGrounds();
	GUI g(style);
	g.setPos(Point(10, 10));
	// The same word as both labels, so that on and off draw the same ink; a text widget shows where
	// that ink lies relative to the point the font draws from.
	g.addToggleSwitch(u"on", u"ON", u"ON", true);
	g.addNewLine();
	g.addToggleSwitch(u"off", u"ON", u"ON", false);
	g.addNewLine();
	g.addText(u"ref", u"ON");
	frame(Away, false);
	const Image image = shot();
	const Font& font = g.getProperties().font;
	const Rect t = font.region(u"ON");
	const Rect ref = g.getWidgetRect(GUIWidgetType::Text, u"ref");
	// Gives the word's total ink and its centre, against which both labels are compared.
	const Ink refInk = InkOf(image, ref, 0);
	ASSERT_GT(refInk.sum, 5.0);
	// The text widget draws from (x, y + dy); a centred label from its centre less half the text box.
	const Vec2 refOrigin(ref.x, ref.y + (ref.h - t.h) / 2);
	for (const bool on : { true, false })
	{
		SCOPED_TRACE(on ? "on" : "off");
		const WidgetToggleSwitchState s = g.getToggleSwitchState(on ? u"on" : u"off");
		ASSERT_EQ(s.on, on);
		const Rect r = s.region;
		const int32 k = s.knobSize;
		// The knob is on the right when on and on the left when off, so the label's centre moves
		// half a knob the other way. For a region 60 × 20 at (0, 0) with a knob of 20, the on
		// label is centred at (20, 11), the middle of the free 40 pixels and one pixel down.
		const Vec2 centre(r.x + r.w / 2 + (on ? -k / 2 : k / 2), r.y + r.h / 2 + 1);
		// The text box need not start at the drawing point, so its own offset t.x, t.y is taken
		// off along with half its size.
		const Vec2 origin(centre.x - (t.w / 2 + t.x), centre.y - (t.h / 2 + t.y));
		// Only the track beside the knob: the knob itself holds no white.
		const Rect track = on ? Rect(r.x, r.y, r.w - k, r.h) : Rect(r.x + k, r.y, r.w - k, r.h);
		const Ink ink = InkOf(image, track, 0);
		EXPECT_NEAR(ink.sum, refInk.sum, 0.1 * refInk.sum);
		// Comparing offsets from the drawing point cancels the shape of the glyphs and leaves only
		// an error in placement.
		EXPECT_NEAR(ink.x - origin.x, refInk.x - refOrigin.x, 0.3);
		EXPECT_NEAR(ink.y - origin.y, refInk.y - refOrigin.y, 0.3);
	}
}

TEST_F(GUIFixture, ACustomCursorHidesTheSystemCursor)
{
	const IOrvexWindow* window = OrvexEngine::GetWindow();
	ASSERT_NE(window, nullptr);
	// The system cursor must be visible at the start, or its hiding below would prove nothing.
	ASSERT_TRUE(window->getState()->showCursor);
	GUI::SetCursorTexture(TextureRegion(Texture(Image(4, 4, Color(255, 0, 255)))), Point(1, 1));
	EXPECT_FALSE(window->getState()->showCursor);
	// SDL_QUERY only asks for the state, so SDL itself is checked besides the window's own record.
	EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
	// Brings the system cursor back, which also keeps this test from leaving it hidden for later
	// ones.
	GUI::SetCursorTexture(none);
	EXPECT_TRUE(window->getState()->showCursor);
	EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}
