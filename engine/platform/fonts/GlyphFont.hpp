// Glyph outlines and font registration over FreeType 2 and fontconfig: what the font component
// asks of the system when it makes fonts, measures and rasterises glyphs. The only code that
// includes FreeType or fontconfig.
#pragma once
#include <memory>
#include <string>
#include "engine/base/Types.hpp"

namespace orx::platform::fonts
{
	// Metrics of one glyph: the black box (the ink's bounding box), the position of its top-left
	// corner relative to the pen on the baseline (y upwards) and the advance to the next pen.
	struct GlyphMetrics
	{
		int32 blackBoxX = 0;
		int32 blackBoxY = 0;
		int32 originX = 0;
		int32 originY = 0;
		int32 cellIncX = 0;
	};

	// Line metrics in pixels: height = ascent + descent (the cell height).
	struct TextMetrics
	{
		int32 height = 0;
		int32 ascent = 0;
		int32 descent = 0;
	};

	// The result of GlyphFont::outline when the glyph cannot be rendered.
	constexpr uint32 GlyphError = 0xFFFFFFFFu;

	// The engine's own fontconfig rules (face names the system lacks mapped to installed ones)
	// are read from "engine/fonts.conf" in the working directory, when it exists, before the
	// first font is made.

	// Makes a font file's faces available to this process only. False when the file is missing
	// or holds no font.
	bool AddFontFile(const std::string& path);

	// Withdraws a file added by AddFontFile.
	void RemoveFontFile(const std::string& path);

	// The family the system picks for a face name (an unknown name gives a substitute).
	std::string MatchFamily(const std::string& faceName);

	// The control characters that text layout skips: C0, DEL and C1.
	bool IsControl(char32_t ch);

	// One face at one cell height: the stand-in for a GDI font selected into a device context.
	class GlyphFont
	{
	public:
		// A face by family name whose ascent + descent is cellHeight pixels. Null when no font
		// file can be opened at all; an unknown name is substituted.
		static std::unique_ptr<GlyphFont> Create(const std::string& faceName, int32 cellHeight);

		~GlyphFont();
		GlyphFont(const GlyphFont&) = delete;
		GlyphFont& operator=(const GlyphFont&) = delete;

		const TextMetrics& metrics() const { return m_metrics; }

		// The glyph of ch as a 17-level grey bitmap (0..16), rows padded to 4 bytes. Returns the
		// bytes the bitmap needs (0 for a glyph without ink) or GlyphError; writes the bitmap
		// into buffer when it is given and bufferSize is large enough.
		uint32 outline(char32_t ch, GlyphMetrics& metrics, uint8* buffer, uint32 bufferSize);

		// The file the face was opened from.
		const std::string& file() const;

	private:
		struct Impl;
		explicit GlyphFont(std::unique_ptr<Impl> impl);
		std::unique_ptr<Impl> m_impl;
		TextMetrics m_metrics;
	};
}
