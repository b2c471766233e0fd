// The layout rules every text operation shares: line breaks, tabs, skipped control characters,
// the first glyph's bearing at a line start, and the ink width of the text.
#pragma once
#include <algorithm>
#include <cmath>
#include <optional>
#include "engine/base/String.hpp"
#include "engine/graphics/FontData.hpp"

namespace orx
{
	template <class Pen>
	struct TextLayout
	{
		Pen width = 0;
		int32 lineCount = 1;
		int32 lineHeight = 0;

		int32 height() const { return lineCount * lineHeight; }
	};

	// truncate(line height × spacing); spacing that is not finite or would overflow gives 0.
	inline int32 LineHeight(const int32 height, const double lineSpacing)
	{
		const double h = height * lineSpacing;
		if (!std::isfinite(h) || h >= 2147483647.0 || h <= -2147483648.0)
		{
			return 0;
		}
		return static_cast<int32>(h);
	}

	// glyphOf(ch) gives the glyph of a printable character, or nothing when it is not available
	// (then it is skipped without moving the pen). onGlyph(glyph, x, y, index, ch) is called for
	// every glyph with pixels at its top-left position.
	template <class Pen, class GlyphOf, class OnGlyph>
	TextLayout<Pen> LayoutText(const StringView text, const Pen startX, const Pen startY, const int32 lineHeight,
		const Pen tabWidth, GlyphOf&& glyphOf, OnGlyph&& onGlyph)
	{
		TextLayout<Pen> layout;
		layout.lineHeight = lineHeight;
		Pen penX = startX;
		Pen lineTop = startY;
		Pen rightBearing = 0;
		bool afterBreak = false;
		for (size_t index = 0; index < text.size(); ++index)
		{
			const char16_t ch = text[index];
			if (afterBreak)
			{
				++layout.lineCount;
				afterBreak = false;
			}
			if (ch == u'\n')
			{
				penX = startX;
				lineTop += lineHeight;
				afterBreak = true;
				continue;
			}
			if (ch == u'\t')
			{
				if (tabWidth > 0)
				{
					const Pen stops = static_cast<Pen>(std::floor(static_cast<double>(penX - startX) / tabWidth)) + 1;
					penX = startX + stops * tabWidth;
				}
				layout.width = std::max(layout.width, penX - startX);
				continue;
			}
			if (platform::fonts::IsControl(ch))
			{
				layout.width = std::max(layout.width, penX - startX);
				continue;
			}
			const std::optional<FontGlyph> found = glyphOf(ch);
			if (!found)
			{
				continue;
			}
			const FontGlyph& glyph = *found;
			if (penX == startX)
			{
				penX -= glyph.originX;
			}
			if (glyph.bufferSize != 0)
			{
				onGlyph(glyph, penX + glyph.originX, lineTop + glyph.offsetY, static_cast<int32>(index), ch);
				rightBearing = static_cast<Pen>(glyph.advance - glyph.width - glyph.originX);
			}
			penX += glyph.advance;
			layout.width = std::max(layout.width, penX - startX - rightBearing);
		}
		return layout;
	}
}
