// The game's pictures, drawn in code and written with the engine's image writers.
#pragma once
#include <filesystem>

namespace datagen
{
	// "Block.jpg", "Wall.jpg", "Item.jpg", "MenuBack.jpg", "Logo.png" and "Map1.png" .. "Map4.png".
	// Needs a running font component (the engine folder in the working directory).
	bool WritePictures(const std::filesystem::path& folder);
}
