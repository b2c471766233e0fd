// FreeType 2 rasterises glyphs; fontconfig resolves face names (with the engine's own rules file)
// and holds the files registered for this process.
#include "engine/platform/fonts/GlyphFont.hpp"
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace orx::platform::fonts
{
	namespace
	{
		// The layer is process-wide; the font component uses it from one thread at a time, the
		// lock only keeps the library objects consistent if that ever changes.
		std::mutex& Lock()
		{
			static std::mutex m;
			return m;
		}

		struct State
		{
			FT_Library library = nullptr;
			FcConfig* config = nullptr;
			std::string configFile = "engine/fonts.conf";
			std::string loadedRules;
			std::set<std::string> appFiles;
		};

		State& S()
		{
			static State s;
			return s;
		}

		bool FileExists(const std::string& path)
		{
			struct stat st {};
			return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
		}

		// An existing file as an absolute path (fontconfig takes relative names from its own
		// folder); empty when there is none.
		std::string AbsoluteFile(const std::string& file)
		{
			if (file.empty() || !FileExists(file))
			{
				return {};
			}
			char* full = ::realpath(file.c_str(), nullptr);
			std::string result = full ? full : "";
			std::free(full);
			return result;
		}

		// The configuration for the rules file in the current working directory; made again
		// when that file is another one than before (a program has one working directory, tests
		// move between several).
		FcConfig* Config()
		{
			State& s = S();
			const std::string rules = AbsoluteFile(s.configFile);
			if (s.config && rules == s.loadedRules)
			{
				return s.config;
			}
			if (s.config)
			{
				FcConfigDestroy(s.config);
				s.config = nullptr;
			}
			FcInit();
			FcConfig* config = FcInitLoadConfig();
			if (!config)
			{
				return nullptr;
			}
			if (!rules.empty())
			{
				FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
			}
			FcConfigBuildFonts(config);
			for (const std::string& file : s.appFiles)
			{
				FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
			}
			s.config = config;
			s.loadedRules = rules;
			return config;
		}

		FT_Library Library()
		{
			State& s = S();
			if (!s.library && FT_Init_FreeType(&s.library) != 0)
			{
				s.library = nullptr;
			}
			return s.library;
		}

		// The file and face index that fontconfig picks for a family name.
		bool Match(const std::string& faceName, std::string& file, int& index, std::string* family)
		{
			FcConfig* config = Config();
			if (!config)
			{
				return false;
			}
			FcPattern* pattern = FcPatternCreate();
			FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
			FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
			FcConfigSubstitute(config, pattern, FcMatchPattern);
			FcDefaultSubstitute(pattern);
			FcResult result = FcResultNoMatch;
			FcPattern* match = FcFontMatch(config, pattern, &result);
			FcPatternDestroy(pattern);
			if (!match)
			{
				return false;
			}
			FcChar8* path = nullptr;
			bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
			if (ok)
			{
				file = reinterpret_cast<const char*>(path);
				int i = 0;
				index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
				FcChar8* name = nullptr;
				if (family && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
				{
					*family = reinterpret_cast<const char*>(name);
				}
			}
			FcPatternDestroy(match);
			return ok;
		}
	}

	bool AddFontFile(const std::string& path)
	{
		std::lock_guard guard(Lock());
		// Kept by absolute path, so that a configuration made again later finds the file.
		const std::string file = AbsoluteFile(path);
		if (file.empty())
		{
			return false;
		}
		FcConfig* config = Config();
		if (!config || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
		{
			return false;
		}
		S().appFiles.insert(file);
		return true;
	}

	void RemoveFontFile(const std::string& path)
	{
		std::lock_guard guard(Lock());
		State& s = S();
		if (s.appFiles.erase(AbsoluteFile(path)) == 0 || !s.config)
		{
			return;
		}
		// fontconfig withdraws application fonts only all at once: the others are added again.
		FcConfigAppFontClear(s.config);
		for (const std::string& file : s.appFiles)
		{
			FcConfigAppFontAddFile(s.config, reinterpret_cast<const FcChar8*>(file.c_str()));
		}
	}

	std::string MatchFamily(const std::string& faceName)
	{
		std::lock_guard guard(Lock());
		std::string file, family;
		int index = 0;
		return Match(faceName, file, index, &family) ? family : std::string();
	}

	bool IsControl(const char32_t ch)
	{
		return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
	}

	struct GlyphFont::Impl
	{
		FT_Face face = nullptr;
		std::string file;
	};

	GlyphFont::GlyphFont(std::unique_ptr<Impl> impl)
		: m_impl(std::move(impl))
	{
	}

	GlyphFont::~GlyphFont()
	{
		std::lock_guard guard(Lock());
		if (m_impl && m_impl->face)
		{
			FT_Done_Face(m_impl->face);
		}
	}

	const std::string& GlyphFont::file() const
	{
		return m_impl->file;
	}

	std::unique_ptr<GlyphFont> GlyphFont::Create(const std::string& faceName, const int32 cellHeight)
	{
		if (cellHeight <= 0)
		{
			return nullptr;
		}
		std::lock_guard guard(Lock());
		FT_Library library = Library();
		std::string file;
		int index = 0;
		if (!library || !Match(faceName, file, index, nullptr))
		{
			return nullptr;
		}
		FT_Face face = nullptr;
		if (FT_New_Face(library, file.c_str(), index, &face) != 0 || !face || !FT_IS_SCALABLE(face))
		{
			if (face)
			{
				FT_Done_Face(face);
			}
			return nullptr;
		}

		// The cell (ascent + descent) is what a positive height asks for; Windows takes the
		// ascent and descent from the OS/2 table's usWin values.
		double ascentUnits = face->ascender;
		double descentUnits = -static_cast<double>(face->descender);
		if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
			os2 && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0)
		{
			ascentUnits = os2->usWinAscent;
			descentUnits = os2->usWinDescent;
		}
		const double cellUnits = ascentUnits + descentUnits;
		if (cellUnits <= 0.0 || face->units_per_EM == 0)
		{
			FT_Done_Face(face);
			return nullptr;
		}
		const double ppem = cellHeight * static_cast<double>(face->units_per_EM) / cellUnits;
		if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64.0)), 72, 72) != 0)
		{
			FT_Done_Face(face);
			return nullptr;
		}

		auto impl = std::make_unique<Impl>();
		impl->face = face;
		impl->file = file;
		std::unique_ptr<GlyphFont> font(new GlyphFont(std::move(impl)));
		const int32 ascent = static_cast<int32>(std::lround(ascentUnits * cellHeight / cellUnits));
		font->m_metrics = { cellHeight, ascent, cellHeight - ascent };
		return font;
	}

	uint32 GlyphFont::outline(const char32_t ch, GlyphMetrics& metrics, uint8* buffer, const uint32 bufferSize)
	{
		metrics = {};
		FT_Face face = m_impl->face;
		const FT_UInt index = FT_Get_Char_Index(face, ch);
		if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0
			|| FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
		{
			return GlyphError;
		}
		const FT_GlyphSlot slot = face->glyph;
		const FT_Bitmap& bitmap = slot->bitmap;
		metrics.cellIncX = static_cast<int32>((slot->advance.x + 32) >> 6);
		metrics.originX = slot->bitmap_left;
		metrics.originY = slot->bitmap_top;
		if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
		{
			// No ink: the box is the pen's single pixel.
			metrics.blackBoxX = 1;
			metrics.blackBoxY = 1;
			metrics.originX = 0;
			metrics.originY = 0;
			return 0;
		}
		metrics.blackBoxX = static_cast<int32>(bitmap.width);
		metrics.blackBoxY = static_cast<int32>(bitmap.rows);
		const uint32 pitch = (bitmap.width + 3u) & ~3u;
		const uint32 size = pitch * bitmap.rows;
		if (buffer && bufferSize >= size)
		{
			const uint32 grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1u : 255u;
			for (uint32 y = 0; y < bitmap.rows; ++y)
			{
				const uint8* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
				uint8* dst = buffer + static_cast<size_t>(y) * pitch;
				for (uint32 x = 0; x < bitmap.width; ++x)
				{
					// 256 grey levels to the 17 levels 0..16 of a GRAY4 bitmap.
					dst[x] = static_cast<uint8>((src[x] * 16u + grays / 2u) / grays);
				}
				for (uint32 x = bitmap.width; x < pitch; ++x)
				{
					dst[x] = 0;
				}
			}
		}
		return size;
	}
}
