#pragma once
// A working directory's "engine" folder made of links to the staged runtime files, all but the
// configuration (each test writes its own).
#include <filesystem>

namespace orx::test
{
	inline void LinkEngineFolder(const std::filesystem::path& dir)
	{
		namespace fs = std::filesystem;
		fs::create_directories(dir / "engine");
		for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ORVEX_RUN_DIR) / "engine"))
		{
			if (entry.path().filename() != "config.ini")
			{
				fs::create_symlink(entry.path(), dir / "engine" / entry.path().filename());
			}
		}
	}
}
