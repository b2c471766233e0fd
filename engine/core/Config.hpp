// CConfig: the configuration file "engine/config.ini", read once at start-up.
#pragma once
#include "engine/base/Point.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"

namespace orx
{
	class CConfig final : public IOrvexConfig
	{
	public:
		bool load() override;

		const INIReader& getINIReader() const override;

	private:
		INIReader m_reader;
	};

	namespace detail
	{
		// The path of the configuration file, relative to the working directory.
		extern const FilePath ConfigPath;

		// The text of the file written when there is none.
		extern const String DefaultConfigText;

		// The largest window side the configuration may ask for.
		constexpr int32 MaxWindowSide = 16384;

		// "Window.iWidth" and "Window.iHeight" (640 x 480 when missing); a side below 1 or above
		// MaxWindowSide is logged and replaced by its default.
		Point ConfigWindowSize(const INIReader& reader);
	}
}
