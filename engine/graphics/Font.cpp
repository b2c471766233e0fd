// CFont: font files, fonts by name and size, the glyph cache and the text operations.
#include "engine/graphics/Font.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include "engine/api/Image.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/Format.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"
#include "engine/core/interfaces/IOrvexTexture.hpp"
#include "engine/graphics/FontLayout.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		// Loads the built-in typefaces, keeps fonts under ids and measures or draws text with
		// them. init must run first, because it makes the Null font that data() falls back to. The
		// text operations take the font from data() and walk the string with LayoutText, differing
		// only in where glyphs come from and where they go. draw and drawGlyphs first fill the
		// atlas through cacheGlyphs and then read the cache; region measures without rasterising;
		// drawToImage takes bitmaps straight from the face. Rasterising shares the one scratch
		// buffer, so a bitmap must be used up before the next is fetched.
		struct TypefaceRow
		{
			const char16_t* name;
			const char16_t* file;
		};

		// The row index is the numeric value of Typeface: init, TypefaceName and TypefaceFile cast
		// between the two. A new row therefore needs an enum value at the same position.
		const std::array<TypefaceRow, 8> Typefaces = { {
			{ u"UmePlus P Gothic", u"engine/fonts/umeplus-p-gothic.ttf" },
			{ u"M+ 1p thin", u"engine/fonts/mplus/mplus-1p-thin.ttf" },
			{ u"M+ 1p light", u"engine/fonts/mplus/mplus-1p-light.ttf" },
			{ u"M+ 1p regular", u"engine/fonts/mplus/mplus-1p-regular.ttf" },
			{ u"M+ 1p medium", u"engine/fonts/mplus/mplus-1p-medium.ttf" },
			{ u"M+ 1p bold", u"engine/fonts/mplus/mplus-1p-bold.ttf" },
			{ u"M+ 1p heavy", u"engine/fonts/mplus/mplus-1p-heavy.ttf" },
			{ u"M+ 1p black", u"engine/fonts/mplus/mplus-1p-black.ttf" },
		} };

		// Glyph boxes drawn as atlas.region(...).draw(...) draws them, with the atlas's size, format
		// and share read once for a whole string instead of once a glyph.
		class AtlasQuads
		{
		public:
			// Takes a snapshot of the atlas, so it must be built after the glyphs are cached:
			// growing the atlas replaces the texture and changes its height.
			explicit AtlasQuads(const DynamicTexture& atlas)
				: m_sprite(OrvexEngine::GetSprite())
				, m_texture{ atlas.id(), atlas.format(), atlas.keepAlive() }
				, m_width(atlas.width())
				, m_height(atlas.height())
			{
			}

			void draw(const FontGlyph& g, const Vec2& pos, const Color& color) const
			{
				if (!m_sprite)
				{
					return;
				}
				// Doubles keep the divisions below fractional. In an atlas 1024 wide, a box at x
				// 256 with width 16 spans 0.25 to 0.265625.
				const double x = g.x, y = g.y, w = g.width, h = g.height;
				m_sprite->drawTextureRegion(m_texture, static_cast<float>(pos.x), static_cast<float>(pos.y),
					static_cast<float>(pos.x + w), static_cast<float>(pos.y + h), static_cast<float>(x / m_width),
					static_cast<float>(y / m_height), static_cast<float>((x + w) / m_width),
					static_cast<float>((y + h) / m_height), color);
			}

		private:
			IOrvexSprite* m_sprite;
			SpriteTexture m_texture;
			double m_width;
			double m_height;
		};

		bool InTable(const Typeface typeface)
		{
			// The signed cast lets one range check refuse negative values as well as those past
			// the last row.
			const int32 i = static_cast<int32>(typeface);
			return i >= 0 && i < static_cast<int32>(Typefaces.size());
		}

		// Row padding of a glyph bitmap: rows are whole multiples of 4 bytes.
		int32 RowPadding(const int32 width)
		{
			// The outer remainder turns a padding of 4 into 0: width 5 gives 3, width 8 gives 0.
			return (4 - width % 4) % 4;
		}

		// Keeps the measurements but marks the glyph as having no pixels, so LayoutText moves the
		// pen by its advance and never calls onGlyph for it. The atlas position stays 0, 0.
		FontGlyph EmptyGlyph(const platform::fonts::GlyphMetrics& gm, const int32 ascent)
		{
			FontGlyph g;
			g.width = gm.blackBoxX;
			g.height = gm.blackBoxY;
			// Distance from the top of the line down to the top of the box: ascent 20 and originY
			// 15 give 5. It is negative for ink that rises above the ascent.
			g.offsetY = ascent - gm.originY;
			g.bufferSize = 0;
			g.advance = gm.cellIncX;
			g.originX = gm.originX;
			return g;
		}

		// What the layout needs of a glyph measured without caching it.
		FontGlyph MeasuredGlyph(const platform::fonts::GlyphMetrics& gm, const uint32 size, const int32 ascent)
		{
			FontGlyph g = EmptyGlyph(gm, ascent);
			// An outline error counts as no pixels. For other glyphs the layout only tests whether
			// the size is zero.
			g.bufferSize = size == platform::fonts::GlyphError ? 0 : static_cast<int32>(size);
			return g;
		}
	}

	String TypefaceName(const Typeface typeface)
	{
		return InTable(typeface) ? String(Typefaces[static_cast<size_t>(typeface)].name) : String();
	}

	FilePath TypefaceFile(const Typeface typeface)
	{
		return InTable(typeface) ? FilePath(Typefaces[static_cast<size_t>(typeface)].file) : FilePath();
	}

	template <>
	IOrvexFont* createComponent<IOrvexFont>()
	{
		return new CFont();
	}

	CFont::CFont()
		: m_fonts(u"Font")
	{
	}

	CFont::~CFont()
	{
		// The set holds just the paths the system accepted, each once, so every successful
		// registration is undone exactly once.
		for (const FilePath& path : m_registered)
		{
			platform::fonts::RemoveFontFile(platform::text::ToNativePath(path));
		}
		m_registered.clear();
		m_typefaces.clear();
		m_buffer.clear();
		m_fonts.clear();
	}

	bool CFont::init()
	{
		// Only records the files; each one is registered when typefaceName first asks for it.
		for (size_t i = 0; i < Typefaces.size(); ++i)
		{
			const Typeface t = static_cast<Typeface>(i);
			m_typefaces[t] = { t, Typefaces[i].file, false };
		}
		// Missing built-in fonts are logged but do not make init fail.
		if (!FileSystem::Exists(u"engine/fonts/umeplus-p-gothic.ttf"))
		{
			Log(5, u"標準フォントを使用しません。");
		}
		if (!FileSystem::Exists(u"engine/fonts/mplus"))
		{
			Log(5, u"M+ フォントを使用しません。");
		}
		// Stands in for unknown ids and for id 0, which create returns on failure. Without it
		// those ids would have no font, so init fails if it cannot be made.
		auto null = std::make_shared<FontData>(u"Meiryo", 24);
		if (!null->isValid())
		{
			Log(1, u"CFont: Null Font の作成に失敗しました。");
			return false;
		}
		m_fonts.setNull(std::move(null));
		return true;
	}

	String CFont::typefaceName(const Typeface typeface)
	{
		const auto it = m_typefaces.find(typeface);
		if (it != m_typefaces.end() && !it->second.registered)
		{
			// The flag is set whatever the result, so a file that cannot be registered is tried
			// once and not on each call. Quiet mode drops the message for that case.
			registerFontFile(it->second.file, true);
			it->second.registered = true;
		}
		return TypefaceName(typeface);
	}

	bool CFont::registerFontFile(const FilePath& path, const bool quiet)
	{
		// A repeated path succeeds without a second system registration, which keeps the set and
		// the system in step for the destructor.
		if (m_registered.count(path))
		{
			Log(2, Format(u"フォント \"", path, u"\" はすでにシステムに登録されています。"));
			return true;
		}
		if (!platform::fonts::AddFontFile(platform::text::ToNativePath(path)))
		{
			if (!quiet)
			{
				Log(1, Format(u"システムに登録しようとしたフォント \"", path, u"\" が見つかりませんでした。"));
			}
			return false;
		}
		m_registered.insert(path);
		return true;
	}

	// Returns 0 on failure. Since data(0) gives the Null font, text drawn with a failed id still
	// appears, in that font.
	uint32 CFont::create(const String& faceName, const int32 size)
	{
		if (faceName.empty())
		{
			Log(1, u"CFont: 空の フォント名です。");
			return 0;
		}
		auto font = std::make_shared<FontData>(faceName, size);
		if (!font->isValid())
		{
			Log(1, u"CFont: Font の作成に失敗しました。");
			return 0;
		}
		return m_fonts.add(std::move(font));
	}

	void CFont::release(const uint32 id)
	{
		// Only the table's reference goes; an operation that already holds the pointer from data()
		// keeps the font alive until it ends.
		m_fonts.erase(id);
	}

	std::shared_ptr<FontData> CFont::data(const uint32 id) const
	{
		std::shared_ptr<FontData> font = m_fonts.get(id);
		// Still null when init has not set a Null font, which is why the callers check the result.
		return font ? font : m_fonts.get(0);
	}

	String CFont::name(const uint32 id)
	{
		const auto font = data(id);
		return font ? font->name() : String();
	}

	int32 CFont::size(const uint32 id)
	{
		const auto font = data(id);
		return font ? font->size() : 0;
	}

	int32 CFont::height(const uint32 id)
	{
		const auto font = data(id);
		return font ? font->metrics().height : 0;
	}

	uint8* CFont::scratch(const size_t size)
	{
		if (m_buffer.size() < size)
		{
			// Half as much again is reserved so that slowly rising glyph sizes do not reallocate
			// each time: a request for 1000 bytes makes 1500. The buffer never shrinks, and
			// growing it invalidates pointers returned earlier.
			m_buffer.resize(size + size / 2);
		}
		return m_buffer.data();
	}

	bool CFont::cacheGlyphs(FontData& font, const StringView text)
	{
		// Each pass handles the whole text. Growing the atlas empties the cache, including glyphs
		// this call has just added, so the text has to start again. The height limit in growAtlas
		// bounds the number of passes.
		for (;;)
		{
			const DynamicTexture& atlas = font.atlas();
			IOrvexTexture* const textures = OrvexEngine::GetTexture();
			const int32 ascent = font.metrics().ascent;
			bool restart = false;
			for (const char16_t ch : text)
			{
				if (font.glyphs().count(ch))
				{
					continue;
				}
				platform::fonts::GlyphMetrics gm;
				// With no buffer the call yields the byte count and the metrics; the second call
				// below fetches the pixels.
				const uint32 size = font.face().outline(ch, gm, nullptr, 0);
				// Glyphs without pixels are cached too, so that spaces keep their advance and are
				// not measured again. They take no room in the atlas.
				if (platform::fonts::IsControl(ch) || size == 0 || size == platform::fonts::GlyphError)
				{
					font.glyphs()[ch] = EmptyGlyph(gm, ascent);
					continue;
				}
				uint8* bits = scratch(size);
				// A different size means the bitmap does not match the measured box. The packing
				// state is still untouched here.
				if (font.face().outline(ch, gm, bits, static_cast<uint32>(m_buffer.size())) != size)
				{
					return false;
				}
				const int32 width = gm.blackBoxX;
				const int32 height = gm.blackBoxY;
				const int32 pad = RowPadding(width);
				// penX is chosen so that penX + originX is the left edge of the box; 0 means
				// nothing has been packed yet. With originX 1 and width 10, the first glyph gets
				// penX -1 and atlas x 0, and leaves penX at 11. A next glyph with originX 2 keeps
				// 11 and lands at x 13, three columns clear of the first.
				font.penX = font.penX == 0 ? -gm.originX : font.penX - gm.originX + 2;
				// The row padding counts towards the needed width. On a wrap the box starts at
				// column 0, and the bottom of the finished row becomes the floor for the new one.
				if (font.atlasWidth() < font.penX + pad + width + gm.originX)
				{
					font.penX = -gm.originX;
					font.penY += font.metrics().height;
					font.floorY = font.rowBottom;
				}
				const int32 atlasX = font.penX + gm.originX;
				// Ink taller than the cell would reach into the row above: it goes lower instead.
				const int32 atlasY = std::max(font.penY + ascent - gm.originY, font.floorY);
				// The whole box must fit: a glyph reaching past the bottom also means a full atlas.
				if (font.atlasHeight() < ascent + font.penY || atlasY + height > font.atlasHeight())
				{
					if (!font.growAtlas())
					{
						return false;
					}
					// The glyph positions and the texture from before the growth are gone, so this
					// pass cannot continue.
					restart = true;
					break;
				}
				font.penX += gm.originX + width + 1;
				if (atlasX < 0 || atlasY < 0 || atlasX >= font.atlasWidth() || atlasY >= font.atlasHeight())
				{
					return false;
				}
				// offsetY comes from the metrics and not from atlasY, so a glyph packed lower
				// because of floorY is still drawn at its proper height.
				FontGlyph g = EmptyGlyph(gm, ascent);
				g.x = atlasX;
				g.y = atlasY;
				g.bufferSize = static_cast<int32>(size);
				// Whole boxes only: the texture is never asked to write past the atlas.
				if (static_cast<int64>(atlasX) + width > font.atlasWidth() || static_cast<int64>(atlasY) + height > font.atlasHeight()
					|| !textures || !textures->MapFont(atlas, Rect(atlasX, atlasY, width, height), bits, static_cast<uint32>(pad)))
				{
					return false;
				}
				// Stored only after the upload succeeded, so a cached glyph with a non-zero
				// bufferSize has its pixels in the atlas.
				font.glyphs()[ch] = g;
				font.rowBottom = std::max(font.rowBottom, atlasY + height + 1);
			}
			if (!restart)
			{
				return true;
			}
		}
	}

	int32 CFont::tabWidth(FontData& font)
	{
		if (font.tabWidth)
		{
			return *font.tabWidth;
		}
		const int32 ascent = font.metrics().ascent;
		// A space goes through the normal layout, so its width follows the same bearing rules as
		// text. The tab width passed is 0, which is harmless as the string holds no tab.
		const auto layout = LayoutText<int32>(u" ", 0, 0, 0, 0,
			[&](const char16_t ch) -> std::optional<FontGlyph> {
				if (const auto it = font.glyphs().find(ch); it != font.glyphs().end())
				{
					return it->second;
				}
				platform::fonts::GlyphMetrics gm;
				const uint32 size = font.face().outline(ch, gm, nullptr, 0);
				return MeasuredGlyph(gm, size, ascent);
			},
			[](const FontGlyph&, int32, int32, int32, char16_t) {});
		// A space with advance 6 and originX 0 gives 48. The value survives atlas growth because
		// it depends on the face alone.
		font.tabWidth = 8 * layout.width;
		return *font.tabWidth;
	}

	// Prefers cached glyphs and measures the others without storing them, so measuring never grows
	// the atlas. Empty text has width 0 and the height of one line; a trailing line break adds no
	// line until a character follows it.
	Rect CFont::region(const uint32 id, const String& text, const double lineSpacing)
	{
		const auto font = data(id);
		if (!font)
		{
			return {};
		}
		const int32 ascent = font->metrics().ascent;
		const auto layout = LayoutText<int32>(text, 0, 0, LineHeight(font->metrics().height, lineSpacing),
			tabWidth(*font),
			[&](const char16_t ch) -> std::optional<FontGlyph> {
				if (const auto it = font->glyphs().find(ch); it != font->glyphs().end())
				{
					return it->second;
				}
				platform::fonts::GlyphMetrics gm;
				const uint32 size = font->face().outline(ch, gm, nullptr, 0);
				return MeasuredGlyph(gm, size, ascent);
			},
			[](const FontGlyph&, int32, int32, int32, char16_t) {});
		return Rect(0, 0, layout.width, layout.height());
	}

	RectF CFont::draw(const uint32 id, const String& text, const Vec2& pos, const double lineSpacing, const Color& color)
	{
		const auto font = data(id);
		if (!font)
		{
			return RectF(pos.x, pos.y, 0, 0);
		}
		// The result is ignored on purpose of drawing what is available: glyphs that could not be
		// placed are not found below and are skipped without moving the pen.
		cacheGlyphs(*font, text);
		const AtlasQuads atlas(font->atlas());
		const auto layout = LayoutText<double>(text, pos.x, pos.y, LineHeight(font->metrics().height, lineSpacing),
			static_cast<double>(tabWidth(*font)),
			[&](const char16_t ch) -> std::optional<FontGlyph> {
				const auto it = font->glyphs().find(ch);
				return it == font->glyphs().end() ? std::nullopt : std::optional<FontGlyph>(it->second);
			},
			[&](const FontGlyph& g, const double x, const double y, int32, char16_t) {
				atlas.draw(g, Vec2(x, y), color);
			});
		return RectF(pos.x, pos.y, layout.width, layout.height());
	}

	void CFont::drawGlyphs(const uint32 id, const String& text, const Vec2& pos, const double lineSpacing,
		const Color& color, const std::function<void(GlyphCallbackInfo&)>& function)
	{
		const auto font = data(id);
		if (!font)
		{
			return;
		}
		cacheGlyphs(*font, text);
		const DynamicTexture& atlas = font->atlas();
		LayoutText<double>(text, pos.x, pos.y, LineHeight(font->metrics().height, lineSpacing),
			static_cast<double>(tabWidth(*font)),
			[&](const char16_t ch) -> std::optional<FontGlyph> {
				const auto it = font->glyphs().find(ch);
				return it == font->glyphs().end() ? std::nullopt : std::optional<FontGlyph>(it->second);
			},
			[&](const FontGlyph& g, const double x, const double y, const int32 index, const char16_t ch) {
				// The callback may change the position and colour of this glyph before it is
				// drawn. The layout keeps its own pen, so moving one glyph does not shift those
				// after it. The index counts positions in the whole text, including line breaks
				// and skipped characters.
				GlyphCallbackInfo info{ Vec2(x, y), pos, static_cast<int32>(text.size()), index, color, ch };
				if (function)
				{
					function(info);
				}
				atlas.region(g.x, g.y, g.width, g.height).draw(info.pos, info.color);
			});
	}

	Rect CFont::drawToImage(const uint32 id, Image& image, const String& text, const Point& pos,
		const double lineSpacing, const Color& color)
	{
		const auto font = data(id);
		if (!font)
		{
			return Rect(pos.x, pos.y, 0, 0);
		}
		const int32 ascent = font->metrics().ascent;
		const int32 imageW = static_cast<int32>(image.width());
		const int32 imageH = static_cast<int32>(image.height());
		Color* const pixels = image.data();
		// Glyphs come from the face directly; each bitmap is drawn as soon as it is laid out.
		std::vector<uint8>& bits = m_buffer;
		const auto layout = LayoutText<int32>(text, pos.x, pos.y, LineHeight(font->metrics().height, lineSpacing),
			tabWidth(*font),
			[&](const char16_t ch) -> std::optional<FontGlyph> {
				platform::fonts::GlyphMetrics gm;
				uint32 size = font->face().outline(ch, gm, nullptr, 0);
				if (size != 0 && size != platform::fonts::GlyphError)
				{
					scratch(size);
					if (font->face().outline(ch, gm, bits.data(), static_cast<uint32>(bits.size())) != size)
					{
						// A failed fetch keeps the advance but draws nothing, so the rest of the
						// text stays in place.
						size = 0;
					}
				}
				return MeasuredGlyph(gm, size, ascent);
			},
			[&](const FontGlyph& g, const int32 x, const int32 y, int32, char16_t) {
				// Bitmap rows are padded to 4 bytes: width 5 takes 8 bytes per row.
				const int32 stride = g.width + RowPadding(g.width);
				for (int32 row = 0; row < g.height; ++row)
				{
					// The 64-bit sums cannot overflow for extreme positions. Rows and columns
					// before the image are skipped and those past it end the loop, so an empty
					// image is never written to.
					const int64 py = static_cast<int64>(y) + row;
					if (py < 0)
					{
						continue;
					}
					if (py >= imageH)
					{
						break;
					}
					const uint8* src = bits.data() + static_cast<size_t>(row) * static_cast<size_t>(stride);
					Color* dst = pixels + py * imageW;
					for (int32 col = 0; col < g.width; ++col)
					{
						const int64 px = static_cast<int64>(x) + col;
						if (px < 0)
						{
							continue;
						}
						if (px >= imageW)
						{
							break;
						}
						// Scales a source value of 16 to 255: 8 gives 127, and 0 leaves the pixel
						// alone.
						const uint32 coverage = (src[col] * 255u) >> 4;
						if (coverage != 0)
						{
							dst[px] = blendColor(dst[px], color, coverage);
						}
					}
				}
			});
		return Rect(pos.x, pos.y, layout.width, layout.height());
	}

	TextureRegion CFont::getGlyph(const uint32 id, const char16_t character)
	{
		const auto font = data(id);
		if (!font)
		{
			return TextureRegion();
		}
		const char16_t text[1] = { character };
		if (!platform::fonts::IsControl(character))
		{
			cacheGlyphs(*font, StringView(text, 1));
		}
		// Read after caching, since caching may have replaced the atlas texture.
		const DynamicTexture& atlas = font->atlas();
		const auto it = font->glyphs().find(character);
		if (platform::fonts::IsControl(character) || it == font->glyphs().end())
		{
			return atlas.region(0, 0, 0, 0);
		}
		const FontGlyph& g = it->second;
		if (g.bufferSize == 0)
		{
			// A glyph without pixels still reports its advance as the width, with height 0, so a
			// caller can step over a space.
			return atlas.region(g.x, g.y, g.advance, 0);
		}
		return atlas.region(g.x, g.y, g.width, g.height);
	}
}
