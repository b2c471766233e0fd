// FontData: one font made by the font component: its system face and metrics, the glyph cache
// and the alpha texture (A8) the cached glyphs are packed into.
#pragma once
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/api/Texture.hpp"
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

	// Height of the first atlas of a font of this size.
	int32 AtlasHeightForSize(int32 size);

	// The tallest atlas a font may grow to (the largest blank texture the texture component makes).
	constexpr int32 MaxAtlasHeight = 8192;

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
		// Eight spaces wide, measured on first use (it depends on the face only).
		std::optional<int32> tabWidth;
		int32 atlasWidth() const { return m_atlasWidth; }
		int32 atlasHeight() const { return m_atlasHeight; }

		// The atlas texture (atlasWidth × atlasHeight, A8), made on first use; empty when the
		// texture component could not make it (no graphics device).
		const DynamicTexture& atlas();
		bool hasAtlas() const { return m_atlasMade; }

		// Empties the cache, grows the atlas by half its height, restarts the packing and makes a
		// new atlas texture. False when the atlas would grow past MaxAtlasHeight (nothing changes then).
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
		DynamicTexture m_atlas;
		bool m_atlasMade = false;
	};
}
