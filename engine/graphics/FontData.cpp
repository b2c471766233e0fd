// FontData: making the face, the atlas sizes and the glyph copies into the atlas.
#include "engine/graphics/FontData.hpp"
#include "engine/api/Log.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	FontAtlas::FontAtlas(const int32 width, const int32 height)
		: m_width(width)
		, m_height(height)
	{
		m_texture.format = TextureFormatA8;
		m_texture.pixels = std::make_shared<SpriteTexturePixels>();
		m_texture.pixels->width = width;
		m_texture.pixels->height = height;
		m_texture.pixels->format = TextureFormatA8;
		m_texture.pixels->bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
	}

	bool FontAtlas::map(const Rect& rect, const uint8* bitmap, const int32 pad)
	{
		// Whole rectangles only: a glyph that would reach past any edge is not copied at all.
		if (!bitmap || rect.w < 0 || rect.h < 0 || pad < 0 || rect.x < 0 || rect.y < 0
			|| static_cast<int64>(rect.x) + rect.w > m_width || static_cast<int64>(rect.y) + rect.h > m_height)
		{
			return false;
		}
		const size_t stride = static_cast<size_t>(rect.w) + static_cast<size_t>(pad);
		std::vector<uint8>& pixels = m_texture.pixels->bytes;
		for (int32 row = 0; row < rect.h; ++row)
		{
			const uint8* src = bitmap + stride * static_cast<size_t>(row);
			uint8* dst = pixels.data() + static_cast<size_t>(rect.y + row) * static_cast<size_t>(m_width) + rect.x;
			for (int32 col = 0; col < rect.w; ++col)
			{
				dst[col] = static_cast<uint8>((src[col] * 255u) >> 4);
			}
		}
		++m_texture.pixels->version;
		return true;
	}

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

	FontAtlas& FontData::atlas()
	{
		if (!m_atlas)
		{
			m_atlas = std::make_unique<FontAtlas>(m_atlasWidth, m_atlasHeight);
		}
		return *m_atlas;
	}

	bool FontData::growAtlas()
	{
		const int32 grown = m_atlasHeight + m_atlasHeight / 2;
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
		m_atlas = std::make_unique<FontAtlas>(m_atlasWidth, m_atlasHeight);
		return true;
	}
}
