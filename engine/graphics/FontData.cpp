// FontData: making the face, the atlas sizes and the atlas texture.
#include "engine/graphics/FontData.hpp"
#include "engine/api/Log.hpp"
#include "engine/graphics/SpriteTypes.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Opens the system face of one font and owns the atlas for its cached glyphs. The constructor
	// sets the valid flag last, after the name, size and face checks. The texture is made on the
	// first atlas() call; growAtlas later replaces it and empties the cache, since cached
	// positions refer to the old texture.
	int32 AtlasHeightForSize(const int32 size)
	{
		if (size <= 16)
		{
			return 160;
		}
		if (size <= 32)
		{
			return 256;
		}
		if (size <= 64)
		{
			return 384;
		}
		return 512;
	}

	FontData::FontData(const String& faceName, const int32 size)
	{
		if (faceName.size() >= 32)
		{
			Log(1, u"フォントの名前が長すぎるため、Font の作成に失敗しました。");
			return;
		}
		if (size < 1 || size > 128)
		{
			Log(1, u"Font のサイズは 1 以上 128 以下にしてください。");
			return;
		}
		m_face = platform::fonts::GlyphFont::Create(platform::text::ToUTF8(faceName), 2 * size);
		if (!m_face)
		{
			return;
		}
		m_metrics = m_face->metrics();
		m_atlasHeight = AtlasHeightForSize(size);
		m_name = faceName;
		m_size = size;
		m_valid = true;
	}

	const DynamicTexture& FontData::atlas()
	{
		if (!m_atlasMade)
		{
			m_atlas = DynamicTexture(static_cast<uint32>(m_atlasWidth), static_cast<uint32>(m_atlasHeight), TextureFormatA8);
			m_atlasMade = true;
		}
		return m_atlas;
	}

	bool FontData::growAtlas()
	{
		const int32 grown = m_atlasHeight + m_atlasHeight / 2;
		// From 160 the heights run 240, 360, 540 and on to 6148; the next, 9222, is refused before
		// anything changes.
		if (grown > MaxAtlasHeight)
		{
			return false;
		}
		m_glyphs.clear();
		m_glyphs.rehash(0);
		m_atlasHeight = grown;
		penX = 0;
		penY = 0;
		floorY = 0;
		rowBottom = 0;
		m_atlas = DynamicTexture(static_cast<uint32>(m_atlasWidth), static_cast<uint32>(m_atlasHeight), TextureFormatA8);
		m_atlasMade = true;
		return true;
	}
}
