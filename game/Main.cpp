// HueDuel's entry: runs the frame loop until the engine reports an exit event.
#include "engine/api/Orvex.hpp"

void Main()
{
	while (orx::System::Update())
	{
	}
}
