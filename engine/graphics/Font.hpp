// CFont: built-in and system typefaces, fonts by face name and size, glyph atlases, text layout,
// measuring, drawing through the 2D batch and drawing into pixel buffers.
#pragma once
#include <map>
#include <set>
#include <vector>
#include "engine/core/HandleManager.hpp"
#include "engine/core/interfaces/IOrvexFont.hpp"
#include "engine/graphics/FontData.hpp"

namespace orx
{
	// The face name of a built-in typeface; empty for a value outside the table.
	String TypefaceName(Typeface typeface);

	// The file of a built-in typeface; empty for a value outside the table.
	FilePath TypefaceFile(Typeface typeface);

	class CFont final : public IOrvexFont
	{
	public:
		CFont();
		~CFont() override;

		bool init() override;
		String typefaceName(Typeface typeface) override;
		bool registerFontFile(const FilePath& path, bool quiet) override;
		uint32 create(const String& faceName, int32 size) override;
		void release(uint32 id) override;
		String name(uint32 id) override;
		int32 size(uint32 id) override;
		int32 height(uint32 id) override;
		Rect drawToImage(uint32 id, Image& image, const String& text, const Point& pos,
			double lineSpacing, const Color& color) override;
		Rect region(uint32 id, const String& text, double lineSpacing) override;
		void drawGlyphs(uint32 id, const String& text, const Vec2& pos, double lineSpacing, const Color& color,
			const std::function<void(GlyphCallbackInfo&)>& function) override;
		RectF draw(uint32 id, const String& text, const Vec2& pos, double lineSpacing, const Color& color) override;
		TextureRegion getGlyph(uint32 id, char16_t character) override;

		// The font under the id (the Null font for an id not in the table); for tests and tools.
		std::shared_ptr<FontData> data(uint32 id) const;

		// Rasterises the text's glyphs that are not cached yet into the font's atlas. False when a
		// glyph could not be placed; glyphs cached before it stay.
		bool cacheGlyphs(FontData& font, StringView text);

		const std::set<FilePath>& registeredFiles() const { return m_registered; }

	private:
		struct TypefaceEntry
		{
			Typeface typeface = Typeface::Default;
			FilePath file;
			bool registered = false;
		};

		// The pen step of a tab: eight spaces.
		int32 tabWidth(FontData& font);

		uint8* scratch(size_t size);

		std::set<FilePath> m_registered;
		HandleManager<FontData> m_fonts;
		std::vector<uint8> m_buffer;
		std::map<Typeface, TypefaceEntry> m_typefaces;
	};
}
