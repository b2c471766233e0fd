// Named assets: AssetFlag, and SoundAsset and TextureAsset, the sound and texture registered under
// a name (the Null resource for a name never registered).
#pragma once
#include <vector>
#include "engine/api/Sound.hpp"
#include "engine/api/Texture.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"

namespace orx
{
	namespace AssetFlag
	{
		// Made at registration instead of on first use.
		constexpr int32 Preload = 1;
		// Reloaded when its file changes even while the global reload is off.
		constexpr int32 AutoReload = 2;
		// Warns at registration when another asset of its kind has the same path.
		constexpr int32 WarnSamePath = 4;
	}

	class SoundAsset : public Sound
	{
	public:
		explicit SoundAsset(const String& name);

		static bool Register(const String& name, const FilePath& path, const SoundLoop& loop = SoundLoop{},
			const std::vector<String>& tags = {}, int32 flags = 0);
	};

	class TextureAsset : public Texture
	{
	public:
		explicit TextureAsset(const String& name);

		static bool Register(const String& name, const FilePath& path, int32 mipmap,
			const std::vector<String>& tags = {}, int32 flags = 0);

		static bool Register(const String& name, const FilePath& path, const std::vector<String>& tags = {},
			int32 flags = 0);
	};
}
