// Font and DrawableText: the public handle of a font and a text bound to one.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Vec2.hpp"
#include "engine/core/OrvexHandle.hpp"
#include "engine/core/interfaces/IOrvexFont.hpp"

namespace orx
{
	class DrawableText;

	// The face name of a built-in typeface; empty for a value outside the table.
	String TypefaceName(Typeface typeface);

	class Font
	{
	public:
		struct Handle
		{
			static IOrvexFont* GetOwner();
		};

		// The Null font (id 0).
		Font();

		Font(int32 size, const String& faceName);

		Font(int32 size, Typeface typeface = Typeface::Default);

		uint32 id() const;

		int32 size() const;

		RectF draw(const String& text, const Vec2& pos = Vec2(0, 0),
			const Color& color = Color(255, 255, 255, 255), double lineSpacing = 1.0) const;

		// Drawn with its middle at centre.
		RectF drawCenter(const String& text, const Vec2& centre,
			const Color& color = Color(255, 255, 255, 255), double lineSpacing = 1.0) const;

		Rect region(const String& text, const Point& pos, double lineSpacing = 1.0) const;

		Rect region(const String& text, double lineSpacing = 1.0) const;

		DrawableText operator()(const String& text) const;

	private:
		SharedHandle<Handle> m_handle;
	};

	class DrawableText
	{
	public:
		DrawableText(const Font& font, const String& text)
			: font(font), text(text)
		{
		}

		RectF draw(const Vec2& pos = Vec2(0, 0), const Color& color = Color(255, 255, 255, 255),
			double lineSpacing = 1.0) const;

		Font font;
		String text;
	};
}
