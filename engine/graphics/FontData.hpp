// FontData: one font made by the font component: its system face and metrics, the glyph cache
// and the alpha atlas the cached glyphs are packed into.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/graphics/SpriteTypes.hpp"
#include "engine/platform/fonts/GlyphFont.hpp"

namespace orx
{
	struct FontGlyph
	{
		int32 x = 0;
		int32 y = 0;
		int32 width = 0;
		int32 height = 0;
		int32 offsetY = 0;
		int32 bufferSize = 0; // 0: no pixels
		int32 advance = 0;
		int32 originX = 0;
	};

	// The glyph atlas: an alpha plane, one byte a pixel, row by row from the top, and the texture
	// reference draws bind.
	class FontAtlas
	{
	public:
		FontAtlas(int32 width, int32 height);

		int32 width() const { return m_width; }
		int32 height() const { return m_height; }
		const std::vector<uint8>& pixels() const { return m_texture.pixels->bytes; }
		const SpriteTexture& texture() const { return m_texture; }

		// Writes a 17-level glyph bitmap (rows of rect.w + pad bytes) at rect, each level v as
		// v × 255 >> 4. A rectangle not wholly inside the atlas, or a negative size, is refused.
		bool map(const Rect& rect, const uint8* bitmap, int32 pad);

	private:
		int32 m_width;
		int32 m_height;
		SpriteTexture m_texture;
	};

	// Height of the first atlas of a font of this size.
	int32 AtlasHeightForSize(int32 size);

	// The tallest atlas a font may grow to (the largest texture side the GPU layer accepts).
	constexpr int32 MaxAtlasHeight = 16384;

	class FontData
	{
	public:
		// Logs and stays invalid on a name of 32 characters or more, a size outside 1..128 or a
		// face that cannot be opened.
		FontData(const String& faceName, int32 size);

		bool isValid() const { return m_valid; }

		platform::fonts::GlyphFont& face() { return *m_face; }
		const platform::fonts::TextMetrics& metrics() const { return m_metrics; }
		const String& name() const { return m_name; }
		int32 size() const { return m_size; }

		std::unordered_map<char16_t, FontGlyph>& glyphs() { return m_glyphs; }
		int32 penX = 0;
		int32 penY = 0;
		// Packing guards: the lowest row any glyph of earlier rows reaches (+1), and that of the
		// current row, so that ink beyond the cell never overlaps a neighbouring row.
		int32 floorY = 0;
		int32 rowBottom = 0;
		int32 atlasWidth() const { return m_atlasWidth; }
		int32 atlasHeight() const { return m_atlasHeight; }

		// Created on first use.
		FontAtlas& atlas();
		bool hasAtlas() const { return static_cast<bool>(m_atlas); }

		// Empties the cache, grows the atlas by half its height and restarts the packing.
		// False when the atlas would grow past MaxAtlasHeight (nothing changes then).
		bool growAtlas();

	private:
		std::unique_ptr<platform::fonts::GlyphFont> m_face;
		platform::fonts::TextMetrics m_metrics;
		String m_name;
		int32 m_size = 0;
		bool m_valid = false;
		std::unordered_map<char16_t, FontGlyph> m_glyphs;
		int32 m_atlasWidth = 1024;
		int32 m_atlasHeight = 160;
		std::unique_ptr<FontAtlas> m_atlas;
	};
}
