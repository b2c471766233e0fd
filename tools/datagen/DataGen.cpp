// datagen: draws, synthesises and writes HueDuel's data files (maps, pictures, sounds).
// Usage: datagen [output folder]; the default is the source tree's resources/engine/data.
// It runs in the staged runtime folder, whose engine/fonts the logo and stage titles use.
#include <cstdio>
#include <filesystem>
#include "Pictures.hpp"
#include "Sounds.hpp"
#include "StageMaps.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexFont.hpp"
#include "engine/core/interfaces/IOrvexMF.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"

int main(int argc, char** argv)
{
	const std::filesystem::path folder = std::filesystem::absolute(argc > 1 ? argv[1] : DATAGEN_OUTPUT_DIR);
	std::error_code error;
	std::filesystem::create_directories(folder, error);
	if (!datagen::WriteStageMaps(folder))
	{
		return 1;
	}

	std::filesystem::current_path(DATAGEN_RUN_DIR, error);
	if (error)
	{
		std::fprintf(stderr, "datagen: no runtime folder %s (build the stage target first)\n", DATAGEN_RUN_DIR);
		return 1;
	}
	orx::OrvexEngine engine;
	if (!orx::OrvexEngine::GetFont()->init() || !orx::OrvexEngine::GetMP3()->init() || !orx::OrvexEngine::GetMF()->init())
	{
		std::fprintf(stderr, "datagen: the engine's font or media component did not start\n");
		return 1;
	}
	if (!datagen::WritePictures(folder) || !datagen::WriteSounds(folder))
	{
		return 1;
	}
	std::printf("datagen: wrote %s\n", folder.string().c_str());
	return 0;
}
