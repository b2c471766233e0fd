// IOrvexAsset: the component interface for named sounds, textures, fonts and renderers.
#pragma once
#include <vector>
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	struct SoundLoop;
	struct RendererState;

	// The tables are defined in engine/services/AssetTable.hpp.
	template <class Entry>
	class AssetTable;
	struct SoundAssetEntry;
	struct TextureAssetEntry;
	struct FontAssetEntry;
	struct RendererAssetEntry;
	using SoundAssetTable = AssetTable<SoundAssetEntry>;
	using TextureAssetTable = AssetTable<TextureAssetEntry>;
	using FontAssetTable = AssetTable<FontAssetEntry>;
	using RendererAssetTable = AssetTable<RendererAssetEntry>;

	class IOrvexAsset
	{
	public:
		virtual ~IOrvexAsset() = default;

		virtual bool init() = 0;

		// Once per frame: reloads sound and texture files whose write time changed.
		virtual void update() = 0;

		// Off: only assets registered with AssetFlag::AutoReload are reloaded.
		virtual void setAutoReload(bool autoReload) = 0;

		virtual SoundAssetTable& soundTable() = 0;

		virtual bool registerSound(const String& name, const FilePath& path, const SoundLoop& loop,
			const std::vector<String>& tags, int32 flags) = 0;

		virtual TextureAssetTable& textureTable() = 0;

		virtual bool registerTexture(const String& name, const FilePath& path, int32 mipmap,
			const std::vector<String>& tags, int32 flags) = 0;

		virtual FontAssetTable& fontTable() = 0;

		virtual bool registerFont(const String& name, int32 size, const String& typeface,
			const std::vector<String>& tags, int32 flags) = 0;

		virtual RendererAssetTable& rendererTable() = 0;

		virtual bool registerRenderer(const String& name, const RendererState& state,
			const std::vector<String>& tags, int32 flags) = 0;
	};

	template <>
	IOrvexAsset* createComponent<IOrvexAsset>();
}
