// AssetTable: the named assets of one kind, with their registration checks and the fetch that
// loads a sound or texture on first use.
#pragma once
#include <concepts>
#include <unordered_map>
#include <vector>
#include "engine/api/Font.hpp"
#include "engine/api/GUI.hpp"
#include "engine/api/Renderer.hpp"
#include "engine/api/Sound.hpp"
#include "engine/api/Texture.hpp"
#include "engine/base/DateTime.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"
#include "engine/core/interfaces/IOrvexAsset.hpp"

namespace orx
{
	// What the hot reload compares: the length and the write time to the nanosecond. A DateTime
	// keeps milliseconds only, so the end of a rewrite within the same one would go unseen.
	struct FileStamp
	{
		int64 size = -1;
		int64 seconds = 0;
		int32 nanoseconds = 0;

		bool operator==(const FileStamp&) const = default;
	};

	// None when the file does not exist.
	Optional<FileStamp> ReadFileStamp(const String& path);

	DateTime WriteTimeOf(const FileStamp& stamp);

	struct SoundAssetEntry
	{
		using Object = Sound;

		String path;
		DateTime writeTime;
		SoundLoop loop;
		std::vector<String> tags;
		Optional<Sound> object;
		int32 flags = 0;
		FileStamp stamp;
	};

	struct TextureAssetEntry
	{
		using Object = Texture;

		String path;
		DateTime writeTime;
		int32 mipmap = 0;
		std::vector<String> tags;
		Optional<Texture> object;
		int32 flags = 0;
		FileStamp stamp;
	};

	struct FontAssetEntry
	{
		using Object = Font;

		String typeface;
		int32 size = 0;
		std::vector<String> tags;
		Optional<Font> object;
		int32 flags = 0;
	};

	struct RendererAssetEntry
	{
		using Object = Renderer;

		RendererState state;
		std::vector<String> tags;
		Optional<Renderer> object;
		int32 flags = 0;
	};

	struct GUIAssetEntry
	{
		using Object = GUI;

		GUIStyle style;
		std::vector<String> tags;
		Optional<GUI> object;
		int32 flags = 0;
	};

	// Creates the object of an entry that holds none; false (and no object) when it failed.
	bool LoadAsset(SoundAssetEntry& entry);

	bool LoadAsset(TextureAssetEntry& entry);

	bool LoadAsset(FontAssetEntry& entry);

	bool LoadAsset(RendererAssetEntry& entry);

	bool LoadAsset(GUIAssetEntry& entry);

	template <class Entry>
	concept HasPath = requires(const Entry& entry) { { entry.path } -> std::convertible_to<const String&>; };

	template <class Entry>
	class AssetTable
	{
	public:
		using Object = typename Entry::Object;
		using Entries = std::unordered_map<String, Entry>;

		explicit AssetTable(const String& typeName)
			: m_typeName(typeName)
			, m_entries(8)
		{
			m_entries.max_load_factor(1.0f);
		}

		const String& typeName() const { return m_typeName; }

		bool contains(const String& name) const { return m_entries.find(name) != m_entries.end(); }

		// False, with the message, when the name is taken.
		bool checkNewName(const String& name) const;

		// Warns when another entry already has path.
		void warnSamePath(const String& name, const String& path) const;

		// The name of the first entry with exactly this path.
		Optional<String> findByPath(const String& path) const;

		// The object under name, created on first use; the empty object when the name is unknown
		// or the object cannot be made.
		const Object& get(const String& name);

		const Object& getSound(const String& name) { return get(name); }

		const Object& getTexture(const String& name) { return get(name); }

		const Object& emptyObject() const { return m_emptyObject; }

		Entry* find(const String& name)
		{
			const auto it = m_entries.find(name);
			return it == m_entries.end() ? nullptr : &it->second;
		}

		void insert(const String& name, Entry entry) { m_entries.emplace(name, std::move(entry)); }

		Entries& entries() { return m_entries; }

		const Entries& entries() const { return m_entries; }

	private:
		String m_typeName;
		Object m_emptyObject;
		Entries m_entries;
	};

	extern template class AssetTable<SoundAssetEntry>;
	extern template class AssetTable<TextureAssetEntry>;
	extern template class AssetTable<FontAssetEntry>;
	extern template class AssetTable<RendererAssetEntry>;
	extern template class AssetTable<GUIAssetEntry>;
}
