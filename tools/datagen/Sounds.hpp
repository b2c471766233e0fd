// The game's music and effects, synthesised in code and encoded to MP3 by the engine.
#pragma once
#include <filesystem>

namespace datagen
{
	// "BGM.mp3", "Inve.mp3", "Hit.mp3", "Explosion.mp3", "BlockExplosion.mp3" and "Get.mp3".
	// Needs the engine's media component.
	bool WriteSounds(const std::filesystem::path& folder);
}
