// CConfig: the configuration file "engine/config.ini", read once at start-up.
#include "engine/core/Config.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/TextWriter.hpp"

namespace orx
{
	// Reads the engine's INI settings into the reader that CConfig owns, writing a default file
	// first when none exists, so a first run goes through the same parse as later ones. load() has
	// to run before getINIReader() gives useful values. ConfigWindowSize works on whatever reader
	// it is handed.
	template <>
	IOrvexConfig* createComponent<IOrvexConfig>()
	{
		return new CConfig();
	}

	namespace detail
	{
		const FilePath ConfigPath = u"engine/config.ini";

		const String DefaultConfigText =
			u"; Orvex Engine Config\n"
			u"; March 2014\n"
			u"[Window]\n"
			u"iWidth = 640\n"
			u"iHeight = 480\n"
			u"bFullscreen = false\n"
			u"bDisplaySplash = true\n"
			u"bSaveScreenshot = true\n"
			u"\n"
			u"[D3D11]\n"
			u"eDriverType = Hardware\n"
			u"bPreloadShader = false\n"
			u"\n"
			u"[Asset]\n"
			u"bEnableWarning = true\n";

		namespace
		{
			int32 WindowSide(const INIReader& reader, const String& key, const int32 defaultValue)
			{
				const int32 side = reader.getOr<int32>(key, defaultValue);
				// Each side is judged alone: a width of 0 with a height of 720 gives 640 x 720,
				// and 16384 itself still passes.
				if (side < 1 || side > MaxWindowSide)
				{
					Log(2, Format(key, u" の値 ", side, u" は使えないため ", defaultValue, u" にします。"));
					return defaultValue;
				}
				return side;
			}
		}

		Point ConfigWindowSize(const INIReader& reader)
		{
			return { WindowSide(reader, u"Window.iWidth", 640), WindowSide(reader, u"Window.iHeight", 480) };
		}
	}

	bool CConfig::load()
	{
		if (!FileSystem::Exists(detail::ConfigPath))
		{
			Log(5, u"config が見つからなかったので、デフォルトの config を作成しました。");
			TextWriter writer(detail::ConfigPath, OpenMode::Trunc, TextEncoding::UTF8);
			writer.write(detail::DefaultConfigText);
			// Closed before m_reader opens the same path, so the defaults are complete on disk
			// when they are parsed.
			writer.close();
		}

		if (m_reader.open(detail::ConfigPath))
		{
			return true;
		}
		Log(2, u"config の読み込みに失敗しました。");
		return false;
	}

	const INIReader& CConfig::getINIReader() const
	{
		return m_reader;
	}
}
