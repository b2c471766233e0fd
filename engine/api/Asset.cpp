// SoundAsset and TextureAsset: thin fronts over the asset component.
#include "engine/api/Asset.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/services/AssetTable.hpp"

namespace orx
{
	namespace
	{
		// The component is looked up on each call and no pointer is kept; without one the result
		// is a default Sound.
		Sound FetchSound(const String& name)
		{
			IOrvexAsset* asset = OrvexEngine::GetAsset();
			return asset ? asset->soundTable().getSound(name) : Sound();
		}

		Texture FetchTexture(const String& name)
		{
			IOrvexAsset* asset = OrvexEngine::GetAsset();
			return asset ? asset->textureTable().getTexture(name) : Texture();
		}
	}

	// The lookup runs once, while the base is built, and the name is not kept, so a later Register
	// does not make this object look again.
	SoundAsset::SoundAsset(const String& name)
		: Sound(FetchSound(name))
	{
	}

	bool SoundAsset::Register(const String& name, const FilePath& path, const SoundLoop& loop,
		const std::vector<String>& tags, const int32 flags)
	{
		IOrvexAsset* asset = OrvexEngine::GetAsset();
		// The && skips the call when there is no component, so false covers that case too.
		return asset && asset->registerSound(name, path, loop, tags, flags);
	}

	TextureAsset::TextureAsset(const String& name)
		: Texture(FetchTexture(name))
	{
	}

	bool TextureAsset::Register(const String& name, const FilePath& path, const int32 mipmap,
		const std::vector<String>& tags, const int32 flags)
	{
		IOrvexAsset* asset = OrvexEngine::GetAsset();
		return asset && asset->registerTexture(name, path, mipmap, tags, flags);
	}

	bool TextureAsset::Register(const String& name, const FilePath& path, const std::vector<String>& tags,
		const int32 flags)
	{
		// Five arguments fit only the overload that takes mipmap, so this cannot call itself.
		return Register(name, path, 0, tags, flags);
	}
}
