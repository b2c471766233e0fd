// Draws a few frames and ends: enough to show that the program builds, finds its runtime folder
// and runs.
#include <cstdio>
#include "engine/api/Orvex.hpp"

using namespace orx;

void Main()
{
	const Font font(20);
	uint32 frames = 0;
	while (System::Update() && frames < 10)
	{
		Circle(320, 240, 100).draw(Color(200, 80, 40));
		font.draw(u"consumer", Vec2(20, 20));
		++frames;
	}
	std::printf("consumer: %u frames\n", frames);
}
