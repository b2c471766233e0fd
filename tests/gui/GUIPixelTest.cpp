// GUIs drawn on the GPU (llvmpipe, offscreen) through the frame's GUI step: one window holding
// every widget and three overlapping windows in draw order, compared with golden images made by
// this build (ORVEX_WRITE_GOLDEN=1 writes missing or changed ones), with spot checks of the
// pixels a fault would change.
#include "GUITestSupport.hpp"
#include "image/ImageTestSupport.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"

using namespace orx;
using orx::test::GUIFixture;

namespace
{
	const Point Away(479, 269);

	// An 8 × 8 checker of 2 × 2 squares, red and white.
	Texture Checker()
	{
		return Texture(orx::test::Checker(8, 2, Color(220, 30, 30), Color(255, 255, 255)));
	}

	// The pixels of the rectangle within tolerance of the colour.
	size_t CountNear(const Image& image, const Rect& r, const Color& color, const int tolerance = 24)
	{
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
	frame(Away, false);
	const Image image = shot();
	expectGolden(image, "every_widget");

	const Rect window = g.getRect();
	ASSERT_LE(window.x + window.w, W);
	ASSERT_LE(window.y + window.h, H);
	const int32 F = g.getProperties().frameThickness;
	const Color background = blend(*style.background, Background);
	{
		SCOPED_TRACE("frame rings and the content background");
		expectNear(at(image, window.x, window.y + window.h / 2), style.frameOuter);
		expectNear(at(image, window.x + 2, window.y + window.h / 2), style.frameFill);
		expectNear(at(image, window.x + F - 1, window.y + window.h / 2), style.frameInner);
		expectNear(at(image, window.x + F + 2, window.y + window.h / 2), background);
		expectNear(at(image, window.x + window.w + 1, window.y + window.h / 2), Background);
	}
	{
		SCOPED_TRACE("buttons: the face, and the disabled fill");
		const Rect ok = g.getWidgetRect(GUIWidgetType::Button, u"ok");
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
		ASSERT_EQ(s.handlePos, s.barLength * 60 / 100);
		const int32 barX = s.region.x + s.handleWidth / 2;
		const int32 barBottom = s.region.y + s.height / 3 + s.height / 3 - 1;
		expectNear(at(image, barX + 2, barBottom), style.trackOn);
		expectNear(at(image, s.region.x + s.handlePos - 3, barBottom), style.trackOn);
		expectNear(at(image, barX + s.handlePos + s.handleWidth + 3, barBottom), style.trackOff);
		expectNear(at(image, barX + s.barLength - 2, barBottom), style.trackOff);
	}
	{
		SCOPED_TRACE("check marks only in the checked boxes");
		const WidgetCheckBoxState c = g.getCheckBoxState(u"checks");
		EXPECT_GT(CountNear(image, ItemRect(c, 0), style.face), 2u);
		EXPECT_EQ(CountNear(image, ItemRect(c, 1), style.face), 0u);
		expectNear(at(image, ItemRect(c, 1).x + 2, ItemRect(c, 1).y + ItemRect(c, 1).h - 3), style.boxFill);
		// The disabled item is veiled in disabledFill.
		const Rect dim = ItemRect(c, 2);
		expectNear(at(image, dim.x + 2, dim.y + dim.h - 3),
			blend(Color(style.disabledFill.r, style.disabledFill.g, style.disabledFill.b, 160), style.boxFill));
	}
	{
		SCOPED_TRACE("the radio dot only in the selected item");
		const WidgetRadioButtonState r = g.getRadioButtonState(u"radio");
		EXPECT_EQ(CountNear(image, ItemRect(r, 0), style.face), 0u);
		EXPECT_GT(CountNear(image, ItemRect(r, 1), style.face), 2u);
		const Rect one = ItemRect(r, 0);
		expectNear(at(image, one.x + one.w / 2, one.y + one.h / 2), style.boxFill);
	}
	{
		SCOPED_TRACE("the texture and the text");
		const Rect tex = g.getWidgetRect(GUIWidgetType::Texture, u"tex");
		const int32 ty = tex.y + (tex.h - 16) / 2;
		expectNear(at(image, tex.x + 1, ty + 1), Color(220, 30, 30), 12);
		expectNear(at(image, tex.x + 5, ty + 1), Color(255, 255, 255), 12);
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
	ASSERT_GT(ra.x + ra.w, rb.x + 20);
	ASSERT_GT(rb.y + rb.h, rc.y + 20);
	// What the backgrounds of the windows over the point make of what lies below, red, blue, green.
	const auto layered = [&](const Point& p, Color below, const int from)
	{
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
	ASSERT_TRUE(ra.contains(Point(rb.x + 12, rb.y + 12)));
	ASSERT_TRUE(ra.contains(Point(rc.x + 12, rc.y + 12)) && rb.contains(Point(rc.x + 12, rc.y + 12)));
	SCOPED_TRACE("the red button's face under the blue window's background");
	const Rect redButton = b.getWidgetRect(GUIWidgetType::Button, u"b");
	const Point face(redButton.x + 3, redButton.y + 3 + redButton.h / 2);
	ASSERT_TRUE(ra.contains(face) || rc.contains(face));
	expectNear(at(image, face.x, face.y), layered(face, red.face, 1));
}

TEST_F(GUIFixture, DisabledFramelessAndCursor)
{
	const GUIStyle blue = GUIStyle::fromColor(Color(0, 140, 220, 255));
	GUIStyle frameless = blue;
	frameless.background = none;
	GUI disabled(blue), bare(frameless);
	disabled.addButton(u"b", u"B");
	disabled.setEnabled(false);
	bare.addButton(u"b", u"B");
	bare.setPos(Point(150, 20));
	Image image(4, 4, Color(255, 0, 255));
	GUI::SetCursorTexture(TextureRegion(Texture(image)), Point(2, 2));
	// The program leaves blending off: the GUI step blends all the same and gives the state back.
	const BlendState opaque{ false, BlendValue::One, BlendValue::Zero, BlendValue::OpAdd };
	OrvexEngine::GetSprite()->setBlendState(opaque);
	frame(Point(200, 200), false);
	const Image picture = shot();
	EXPECT_EQ(OrvexEngine::GetSprite()->getBlendState(), opaque);

	const Rect d = disabled.getRect();
	const Rect face = disabled.getWidgetRect(GUIWidgetType::Button, u"b");
	SCOPED_TRACE("a disabled GUI: the face, then the 140-alpha overlay on top");
	expectNear(at(picture, face.x + 3, face.y + face.h - 4), blend(*blue.disabledOverlay, blue.face));
	expectNear(at(picture, d.x + 8, d.y + d.h / 2), blend(*blue.disabledOverlay, blend(*blue.background, Background)));
	SCOPED_TRACE("no background: no frame, the widgets still drawn");
	const Rect r = bare.getRect();
	expectNear(at(picture, r.x, r.y + r.h / 2), Background);
	expectNear(at(picture, r.x + 2, r.y + r.h / 2), Background);
	const Rect button = bare.getWidgetRect(GUIWidgetType::Button, u"b");
	expectNear(at(picture, button.x + 3, button.y + button.h - 4), blue.face);
	SCOPED_TRACE("the cursor region at the mouse less the hot spot");
	expectNear(at(picture, 198, 198), Color(255, 0, 255));
	expectNear(at(picture, 201, 201), Color(255, 0, 255));
	expectNear(at(picture, 202, 202), Background);
	expectNear(at(picture, 197, 197), Background);
	GUI::SetCursorTexture(none);
	const Image after = shot();
	expectNear(at(after, 198, 198), Background);
}

TEST_F(GUIFixture, SliderPositionSetBeyondTheBarKeepsTheTrackWithinIt)
{
	const GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	GUI g(style);
	g.addSlider(u"s", 0, 1, 0, 100);
	g.setValue(GUIWidgetType::Slider, u"s", 140); // stored as it is
	frame(Away, false);
	const Image image = shot();
	const WidgetSliderState s = g.getSliderState(u"s");
	ASSERT_EQ(s.handlePos, 140);
	const int32 barX = s.region.x + s.handleWidth / 2;
	const int32 barBottom = s.region.y + s.height / 3 + s.height / 3 - 1;
	expectNear(at(image, barX + 50, barBottom), style.trackOn);
	// Between the bar's end and the handle: the window, not a track drawn past the bar.
	expectNear(at(image, barX + s.barLength + 4, barBottom), blend(*style.background, Background));
}

TEST_F(GUIFixture, BackgroundTextureTiledAtItsPixelSizeOrStretched)
{
	GUIStyle style = GUIStyle::fromColor(Color(0, 140, 220, 255));
	style.backgroundTexture = Checker();
	GUIStyle stretched = style;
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
	ASSERT_EQ(t, Rect(0, 0, 160, 100));
	SCOPED_TRACE("tiled: the 8-pixel checker repeats from the window's corner");
	expectNear(at(image, t.x + 9, t.y + 9), red, 12);
	expectNear(at(image, t.x + 11, t.y + 9), white, 12);
	expectNear(at(image, t.x + 17, t.y + 17), red, 12);
	expectNear(at(image, t.x + 19, t.y + 17), white, 12);
	SCOPED_TRACE("stretched: one texel is a fifth of the window wide");
	const Rect w = whole.getRect();
	expectNear(at(image, w.x + 50, w.y + 18), white, 12); // texel (2, 1)
	expectNear(at(image, w.x + 70, w.y + 18), white, 12); // texel (3, 1)
	expectNear(at(image, w.x + 90, w.y + 18), red, 12); // texel (4, 1)
}
