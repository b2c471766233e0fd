// Registration of the game's sounds and textures under their names.
#include "game/GameAssets.hpp"

namespace hue
{
	void GameAssets::RegisterAssets()
	{
		// Passed with every sound and texture below, so both kinds are registered under the same
		// flag.
		const orx::int32 flags = orx::AssetFlag::WarnSamePath;
		const orx::SoundLoop looped{ 1, 0, 0 };
		const orx::SoundLoop once{ 0, 0, 0 };
		// The rows hold references to the names and to the two loop settings above, not copies, so
		// those must outlive the table. A new sound needs only a row here; its last column picks
		// looped, as BGM and Inve do, or once.
		const struct { const orx::String& name; const char16_t* path; const orx::SoundLoop& loop; } sounds[] = {
			{ Assets::BGM, u"engine\\data\\BGM.mp3", looped },
			{ Assets::Hit, u"engine\\data\\Hit.mp3", once },
			{ Assets::Explosion, u"engine\\data\\Explosion.mp3", once },
			{ Assets::BlockExplosion, u"engine\\data\\BlockExplosion.mp3", once },
			{ Assets::Inve, u"engine\\data\\Inve.mp3", looped },
			{ Assets::Get, u"engine\\data\\Get.mp3", once },
		};
		for (const auto& sound : sounds)
		{
			orx::SoundAsset::Register(sound.name, sound.path, sound.loop, {}, flags);
		}
		// Textures have no loop setting, hence a table of their own with just name and path.
		const struct { const orx::String& name; const char16_t* path; } textures[] = {
			{ Assets::Block, u"engine\\data\\Block.jpg" },
			{ Assets::Wall, u"engine\\data\\Wall.jpg" },
			{ Assets::Item, u"engine\\data\\Item.jpg" },
			{ Assets::Map1, u"engine\\data\\Map1.png" },
			{ Assets::Map2, u"engine\\data\\Map2.png" },
			{ Assets::Map3, u"engine\\data\\Map3.png" },
			{ Assets::Map4, u"engine\\data\\Map4.png" },
			{ Assets::BackGraphic, u"engine\\data\\MenuBack.jpg" },
			{ Assets::Logo, u"engine\\data\\Logo.png" },
		};
		for (const auto& texture : textures)
		{
			orx::TextureAsset::Register(texture.name, texture.path, {}, flags);
		}
	}
}
