// HueDuel's entry: the engine's main thread runs the game.
#include "engine/api/Main.hpp"
#include "game/GameMain.hpp"

void Main()
{
	hue::GameMain();
}
