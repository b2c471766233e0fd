// IOrvexFont: the component interface for fonts and text.
#pragma once
#include <functional>
#include "engine/base/Color.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Vec2.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	struct TextureRegion;

	class Image;

	// The built-in typefaces.
	enum class Typeface : int32
	{
		Default = 0,
		Thin = 1,
		Light = 2,
		Regular = 3,
		Medium = 4,
		Bold = 5,
		Heavy = 6,
		Black = 7,
	};

	// Handed to the per-glyph function of drawGlyphs, which may move the glyph and change its colour.
	struct GlyphCallbackInfo
	{
		Vec2 pos;
		Vec2 origin;
		int32 textLength = 0;
		int32 index = 0;
		Color color;
		int32 character = 0;
	};

	class IOrvexFont
	{
	public:
		virtual ~IOrvexFont() = default;

		virtual bool init() = 0;

		virtual String typefaceName(Typeface typeface) = 0;

		virtual bool registerFontFile(const FilePath& path, bool quiet) = 0;

		// 0 on failure.
		virtual uint32 create(const String& faceName, int32 size) = 0;

		virtual void release(uint32 id) = 0;

		virtual String name(uint32 id) = 0;

		virtual int32 size(uint32 id) = 0;

		// The line height in pixels.
		virtual int32 height(uint32 id) = 0;

		virtual Rect drawToImage(uint32 id, Image& image, const String& text, const Point& pos,
			double lineSpacing, const Color& color) = 0;

		// (0, 0, width, height) of the laid-out text.
		virtual Rect region(uint32 id, const String& text, double lineSpacing) = 0;

		virtual void drawGlyphs(uint32 id, const String& text, const Vec2& pos, double lineSpacing,
			const Color& color, const std::function<void(GlyphCallbackInfo&)>& function) = 0;

		virtual RectF draw(uint32 id, const String& text, const Vec2& pos, double lineSpacing, const Color& color) = 0;

		// The character's region of the font's atlas texture.
		virtual TextureRegion getGlyph(uint32 id, char16_t character) = 0;
	};

	template <>
	IOrvexFont* createComponent<IOrvexFont>();
}
