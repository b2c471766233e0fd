// CAsset: sounds, textures, fonts and renderers registered under names, loaded on first use or at
// registration, with the per-frame reload of sound and texture files that changed on disk.
#pragma once
#include "engine/services/AssetTable.hpp"

namespace orx
{
	class CAsset final : public IOrvexAsset
	{
	public:
		bool init() override;

		void update() override;

		void setAutoReload(bool autoReload) override;

		SoundAssetTable& soundTable() override { return m_sounds; }

		bool registerSound(const String& name, const FilePath& path, const SoundLoop& loop,
			const std::vector<String>& tags, int32 flags) override;

		TextureAssetTable& textureTable() override { return m_textures; }

		bool registerTexture(const String& name, const FilePath& path, int32 mipmap,
			const std::vector<String>& tags, int32 flags) override;

		FontAssetTable& fontTable() override { return m_fonts; }

		bool registerFont(const String& name, int32 size, const String& typeface,
			const std::vector<String>& tags, int32 flags) override;

		RendererAssetTable& rendererTable() override { return m_renderers; }

		bool registerRenderer(const String& name, const RendererState& state,
			const std::vector<String>& tags, int32 flags) override;

	private:
		// True when the entry's file has a new write time worth a reload; the time is kept.
		template <class Entry>
		bool fileChanged(Entry& entry) const;

		void reloadSound(SoundAssetEntry& entry) const;

		void reloadTexture(TextureAssetEntry& entry) const;

		// Declared in this order so that they go in the reverse one.
		SoundAssetTable m_sounds{ u"Sound" };
		TextureAssetTable m_textures{ u"Texture" };
		FontAssetTable m_fonts{ u"Font" };
		RendererAssetTable m_renderers{ u"Renderer" };
		bool m_autoReload = true;
	};
}
