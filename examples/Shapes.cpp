// Shapes and text: the smallest Orvex program that draws something. Escape or the close button ends it.
#include <cmath>
#include "engine/api/Orvex.hpp"

using namespace orx;

void Main()
{
	Window::SetTitle(u"Orvex: shapes and text");
	Graphics::SetBackground(Color(30, 40, 60));

	const Font title(36, Typeface::Bold);
	const Font small(16);

	// Animated by the time since the start, so that it runs alike at any frame rate.
	const uint32 start = ElapsedMilliseconds();
	while (System::Update())
	{
		const double t = (ElapsedMilliseconds() - start) / 1000.0;

		// Filled and framed rectangles, a circle that follows the mouse, a ring that pulses.
		Rect(40, 100, 200, 120).draw(Color(230, 120, 60));
		RectF(280, 100, 200, 120).drawFrame(2, 2, Color(250, 250, 250));
		Circle(Mouse::Pos().x, Mouse::Pos().y, 24).draw(Color(80, 200, 255, 200));
		Circle(520, 320, 60 + 20 * std::sin(t * 3)).drawFrame(4, 4, Color(255, 220, 90));

		title.draw(u"Hello, Orvex", Vec2(40, 30));
		small.draw(Format(u"frame ", System::GetFrameCount(), u"  fps ", Profiler::FPS()), Vec2(40, 440),
			Color(200, 200, 200));
	}
}
