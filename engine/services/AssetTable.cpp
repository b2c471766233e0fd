// AssetTable: registration checks, fetch by name and load on first use.
#include "engine/services/AssetTable.hpp"
#include "engine/api/Log.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		// Holds the named assets of one kind and makes their objects on demand. A fetch looks up
		// the entry, returns the object it already has, or calls the LoadAsset overload for that
		// kind. Sound and texture loads finish in KeepFileObject, which records the file's stamp
		// and drops an object that did not load; the font, renderer and GUI overloads report
		// success once the object is constructed. The registration checks only search and log, so
		// inserting the entry is left to the caller.
		String Quoted(const String& text)
		{
			return u"\"" + text + u"\"";
		}

		// Keeps a file's object only when it is not the Null resource and its write time is known.
		template <class Entry>
		bool KeepFileObject(Entry& entry, const char16_t* failure)
		{
			// The stamp enters the entry even when the object is dropped below.
			const Optional<FileStamp> stamp = ReadFileStamp(entry.path);
			if (stamp)
			{
				entry.stamp = *stamp;
				entry.writeTime = WriteTimeOf(*stamp);
			}
			if (entry.object->id() == 0 || !stamp)
			{
				entry.object.reset();
				Log(1, failure + Quoted(entry.path) + u" のロードに失敗しました。");
				return false;
			}
			return true;
		}
	}

	Optional<FileStamp> ReadFileStamp(const String& path)
	{
		const platform::file::Status status = platform::file::GetStatus(platform::text::ToNativePath(path));
		if (!status.exists)
		{
			return none;
		}
		return FileStamp{ status.size, status.writeSeconds, status.writeNanoseconds };
	}

	DateTime WriteTimeOf(const FileStamp& stamp)
	{
		return DateTime::FromUnixTime(stamp.seconds, stamp.nanoseconds);
	}

	bool LoadAsset(SoundAssetEntry& entry)
	{
		entry.object.emplace(entry.path, entry.loop);
		return KeepFileObject(entry, u"Sound アセット ");
	}

	bool LoadAsset(TextureAssetEntry& entry)
	{
		entry.object.emplace(entry.path, entry.mipmap != 0);
		return KeepFileObject(entry, u"Texture アセット ");
	}

	bool LoadAsset(FontAssetEntry& entry)
	{
		entry.object.emplace(entry.size, entry.typeface);
		return true;
	}

	bool LoadAsset(RendererAssetEntry& entry)
	{
		entry.object.emplace(entry.state);
		return true;
	}

	bool LoadAsset(GUIAssetEntry& entry)
	{
		entry.object.emplace(entry.style);
		return true;
	}

	template <class Entry>
	bool AssetTable<Entry>::checkNewName(const String& name) const
	{
		if (!contains(name))
		{
			return true;
		}
		Log(1, u"Asset Register : " + m_typeName + u" アセット名 " + Quoted(name)
			+ u" はすでに登録されています。違う名前を使用してください。");
		return false;
	}

	template <class Entry>
	void AssetTable<Entry>::warnSamePath(const String& name, const String& path) const
	{
		// The search does not leave out the name itself, so this belongs before the insert;
		// afterwards an entry could match its own path.
		if (const Optional<String> other = findByPath(path))
		{
			Log(2, u"Asset Register : " + Quoted(name) + u" と同じパスまたはプロパティを持つ " + m_typeName
				+ u" アセット " + Quoted(*other) + u" がすでに登録されています。");
		}
	}

	template <class Entry>
	Optional<String> AssetTable<Entry>::findByPath(const String& path) const
	{
		// Only kinds registered with a file have a path to share.
		if constexpr (HasPath<Entry>)
		{
			for (const auto& [name, entry] : m_entries)
			{
				if (entry.path == path)
				{
					// With several matches, the map's unspecified iteration order decides which
					// name comes back.
					return name;
				}
			}
		}
		return none;
	}

	template <class Entry>
	const typename AssetTable<Entry>::Object& AssetTable<Entry>::get(const String& name)
	{
		Entry* entry = find(name);
		if (!entry)
		{
			LogOnce(1, 0, u"Asset : 登録されていない " + m_typeName + u" アセット " + Quoted(name)
				+ u" を取得しようとしました。");
			return m_emptyObject;
		}
		// A failed load leaves the entry without an object, so the next get tries the file again.
		if (!entry->object && !LoadAsset(*entry))
		{
			return m_emptyObject;
		}
		return *entry->object;
	}

	// The member bodies are in this file and the header declares these instantiations extern, so a
	// new entry type needs a line in both places.
	template class AssetTable<SoundAssetEntry>;
	template class AssetTable<TextureAssetEntry>;
	template class AssetTable<FontAssetEntry>;
	template class AssetTable<RendererAssetEntry>;
	template class AssetTable<GUIAssetEntry>;
}
