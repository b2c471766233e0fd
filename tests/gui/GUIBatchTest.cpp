// How a frame of GUI windows reaches the GPU: windows side by side cost no more draw calls than
// one of them, and far fewer than the draws they record.
#include "GUITestSupport.hpp"
#include "engine/api/Texture.hpp"
#include "engine/graphics/Sprite.hpp"
#include "engine/platform/gpu/Gpu.hpp"
#include "image/ImageTestSupport.hpp"

using namespace orx;
using orx::test::GUIFixture;

namespace
{
	// A window of ten widgets: text, texture, space, two buttons, a rule, a switch, a slider,
	// check boxes and radio buttons, so that shapes, glyphs, small circles and a texture mix.
	GUI Window(const Point& pos, const Texture& texture, const int k)
	{
		GUI g(GUIStyle::fromColor(Color(static_cast<uint8>(40 * k), 140, 220)));
		g.setPos(pos);
		g.addText(u"t", u"GUI");
		g.addTexture(u"tex", texture.resize(12, 12));
		g.addSpace(u"sp", Point(4, 4));
		g.addButton(u"b", u"OK", 40);
		g.addButton(u"d", u"No", 40, false);
		g.addHorizontalLine(u"hr", none, 1);
		g.addToggleSwitch(u"sw", u"off", u"on", k % 2 == 0);
		g.addSlider(u"s", 0, 100, k * 10.0, 60);
		g.addNewLine();
		g.addCheckBox(u"c", { { u"a", true, true }, { u"b", false, true } }, 60);
		g.addRadioButton(u"r", { { u"x" }, { u"y" } }, 0u, 60);
		return g;
	}
}

TEST_F(GUIFixture, WindowsSideBySideTakeNoMoreDrawCallsThanOne)
{
	const Texture checker(orx::test::Checker(8, 2, Color(220, 30, 30), Color(255, 255, 255)));
	const auto* sprite = dynamic_cast<const CD3D11Sprite*>(OrvexEngine::GetSprite());
	ASSERT_NE(sprite, nullptr);
	moveTo(479, 269);
	setButton(false);
	// The recorded draws of a frame of the GUIs made so far, and the draw calls that reach the GPU.
	const auto measure = [&](size_t& recorded, uint64& calls) {
		OrvexEngine::GetInput()->update();
		graphics->drawGUI();
		recorded = 0;
		for (const SpriteCommand& c : sprite->batch().queue().commands())
		{
			recorded += c.code == SpriteCommandCode::Draw ? 1 : 0;
		}
		const uint64 before = graphics->getContext()->drawCalls();
		graphics->render();
		calls = graphics->getContext()->drawCalls() - before;
		graphics->present();
		graphics->clear();
	};
	std::vector<GUI> windows;
	windows.push_back(Window(Point(4, 4), checker, 0));
	size_t oneRecorded = 0, allRecorded = 0;
	uint64 oneCalls = 0, allCalls = 0;
	measure(oneRecorded, oneCalls);
	// As many more as fit the target with a gap between any two.
	const Rect size = windows[0].getRect();
	const int32 columns = (W - 4) / (size.w + 8), rows = (H - 4) / (size.h + 8);
	ASSERT_GE(columns * rows, 2);
	for (int k = 1; k < columns * rows; ++k)
	{
		windows.push_back(Window(Point(4 + (k % columns) * (size.w + 8), 4 + (k / columns) * (size.h + 8)), checker, k));
	}
	measure(allRecorded, allCalls);

	EXPECT_GE(oneRecorded, 15u);
	EXPECT_EQ(allRecorded, windows.size() * oneRecorded);
	EXPECT_LE(oneCalls, oneRecorded / 2);
	EXPECT_EQ(allCalls, oneCalls);
}
