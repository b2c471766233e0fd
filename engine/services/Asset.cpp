// CAsset: registration of named assets and the per-frame hot reload.
#include "engine/services/Asset.hpp"
#include "engine/api/Asset.hpp"

namespace orx
{
	template <>
	IOrvexAsset* createComponent<IOrvexAsset>()
	{
		return new CAsset();
	}

	namespace
	{
		// The steps every kind shares: a free name, the entry, the preload and the insertion.
		template <class Entry>
		bool Register(AssetTable<Entry>& table, const String& name, Entry entry)
		{
			if (!table.checkNewName(name))
			{
				return false;
			}
			// Kinds without a path drop this block at compile time, since their entries have no
			// such member to read.
			if constexpr (HasPath<Entry>)
			{
				if (entry.flags & AssetFlag::WarnSamePath)
				{
					table.warnSamePath(name, entry.path);
				}
			}
			if (entry.flags & AssetFlag::Preload)
			{
				// A failed preload is logged and tried again on the first fetch.
				LoadAsset(entry);
			}
			// Reached even after a failed preload, so true means the name was registered, not that
			// the asset was loaded.
			table.insert(name, std::move(entry));
			return true;
		}
	}

	bool CAsset::init()
	{
		return true;
	}

	void CAsset::setAutoReload(const bool autoReload)
	{
		m_autoReload = autoReload;
	}

	bool CAsset::registerSound(const String& name, const FilePath& path, const SoundLoop& loop,
		const std::vector<String>& tags, const int32 flags)
	{
		// The entry starts with no object and an empty file stamp; registering alone does not load
		// it unless the Preload flag is set.
		return Register(m_sounds, name, SoundAssetEntry{ path, DateTime(), loop, tags, none, flags, FileStamp() });
	}

	bool CAsset::registerTexture(const String& name, const FilePath& path, const int32 mipmap,
		const std::vector<String>& tags, const int32 flags)
	{
		return Register(m_textures, name, TextureAssetEntry{ path, DateTime(), mipmap, tags, none, flags, FileStamp() });
	}

	bool CAsset::registerFont(const String& name, const int32 size, const String& typeface,
		const std::vector<String>& tags, const int32 flags)
	{
		return Register(m_fonts, name, FontAssetEntry{ typeface, size, tags, none, flags });
	}

	bool CAsset::registerRenderer(const String& name, const RendererState& state,
		const std::vector<String>& tags, const int32 flags)
	{
		return Register(m_renderers, name, RendererAssetEntry{ state, tags, none, flags });
	}

	bool CAsset::registerGUI(const String& name, const GUIStyle& style,
		const std::vector<String>& tags, const int32 flags)
	{
		return Register(m_guis, name, GUIAssetEntry{ style, tags, none, flags });
	}

	// Only sounds and textures are registered with a file path, so only they are checked. Entries
	// are taken by reference and reloaded in place.
	void CAsset::update()
	{
		for (auto& [name, entry] : m_sounds.entries())
		{
			if (fileChanged(entry))
			{
				reloadSound(entry);
			}
		}
		for (auto& [name, entry] : m_textures.entries())
		{
			if (fileChanged(entry))
			{
				reloadTexture(entry);
			}
		}
	}

	// Reports each change once: a true result has already stored the new stamp, so the next call
	// returns false until the file changes again.
	template <class Entry>
	bool CAsset::fileChanged(Entry& entry) const
	{
		// An entry not loaded yet has nothing to replace. For the rest, either the global setting
		// or the entry's own AutoReload flag is enough.
		if (!entry.object || (!m_autoReload && !(entry.flags & AssetFlag::AutoReload)))
		{
			return false;
		}
		const Optional<FileStamp> stamp = ReadFileStamp(entry.path);
		// A file that cannot be read counts as unchanged and keeps its old stamp, so it is
		// compared again on the next update.
		if (!stamp || *stamp == entry.stamp)
		{
			return false;
		}
		// Kept even when the reload fails, so a broken file is tried again only after its next change.
		entry.stamp = *stamp;
		entry.writeTime = WriteTimeOf(*stamp);
		return true;
	}

	void CAsset::reloadSound(SoundAssetEntry& entry) const
	{
		// Held by value, because entry.object is overwritten below before old is asked whether it
		// is playing.
		const Sound old = *entry.object;
		const Sound loaded(entry.path, SoundLoop{});
		// An id of 0 means the load failed; the entry keeps its present sound.
		if (loaded.id() == 0)
		{
			return;
		}
		const bool looping = old.isLoop();
		// A loop over the whole old sound is passed on as 0, 0 instead of its old end. With 44100
		// samples replaced by 88200, the old end would cover only the first half.
		const bool wholeSound = old.loopBeginSample() == 0 && old.loopEndSample() == old.lengthSample();
		loaded.setLoop(looping, wholeSound ? 0 : old.loopBeginSample(), wholeSound ? 0 : old.loopEndSample());
		loaded.setVolume(old.volumeLeft(), old.volumeRight());
		loaded.setSpeed(old.speed());
		loaded.setPosSample(static_cast<uint32>(old.posSample()));
		entry.object = loaded;
		// The range is read back from the new sound, so the entry describes the loop now in
		// effect.
		entry.loop = looping ? SoundLoop{ 1, loaded.loopBeginSample(), loaded.loopEndSample() } : SoundLoop{};
		// Playback starts last, once loop, volume, speed and position have been carried over.
		if (old.isPlaying())
		{
			loaded.play();
		}
	}

	void CAsset::reloadTexture(TextureAssetEntry& entry) const
	{
		// This refers to the entry's own object, so its mipmap state is read before the assignment
		// below replaces it.
		const Texture& old = *entry.object;
		const bool mipmap = old.hasMipmap();
		const Texture loaded(entry.path, mipmap);
		if (loaded.id() == 0)
		{
			return;
		}
		entry.object = loaded;
		entry.mipmap = mipmap ? 1 : 0;
	}
}
