// The README's first program, cut to a few frames: a circle on the mouse, a box on the arrow
// keys, Japanese and English text, a frame counter and a sound of its own on Space. Enough to
// show that the program builds, finds its runtime folder and its own files in engine/data, and
// runs.
#include <cstdio>
#include "engine/api/Orvex.hpp"

using namespace orx;

void Main()
{
	const Font font(22); // lines about 44 pixels high
	const Sound beep(u"engine/data/sounds/beep.wav"); // data/sounds/beep.wav beside the sources
	Vec2 box(100, 300);
	uint32 last = ElapsedMilliseconds();
	uint32 frames = 0;
	while (System::Update() && frames < 10)
	{
		// Frames are not paced without vertical sync: move by the time since the last one.
		const uint32 now = ElapsedMilliseconds();
		const double step = 200.0 * (now - last) / 1000.0; // 200 pixels a second
		last = now;
		if (Input::KeyLeft.pressed()) box.x -= step;
		if (Input::KeyRight.pressed()) box.x += step;
		if (Input::KeyUp.pressed()) box.y -= step;
		if (Input::KeyDown.pressed()) box.y += step;
		if (Input::KeySpace.clicked())
		{
			beep.play();
		}
		Circle(Mouse::Pos().x, Mouse::Pos().y, 40).draw(Color(200, 80, 40));
		RectF(box.x, box.y, 80, 80).draw(Color(80, 160, 240));
		font.draw(u"Hello, Orvex / こんにちは", Vec2(20, 20));
		font.draw(Format(u"Frames: ", ++frames), Vec2(20, 420));
	}
	std::printf("consumer: %u frames\n", frames);
	// The Null Sound (id 0) stands in for a file that was not found.
	std::printf("consumer: sound %s\n", beep.id() != 0 ? "found" : "missing");
}
