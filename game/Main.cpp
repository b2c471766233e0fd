// HueDuel's entry: opens the game's window and runs the frame loop until an exit event.
#include "engine/api/Orvex.hpp"

void Main()
{
	orx::Window::Resize(1280, 600);
	orx::Window::SetTitle(u"Hue Duel");

	while (orx::System::Update())
	{
	}
}
