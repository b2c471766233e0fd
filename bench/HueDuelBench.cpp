// One HueDuel stage frame at 1280x600 for each shipped map, the player standing at its start:
// CPU time of the game's update and draw (the stage's update, which queues every draw), and the
// whole frame on the software rasterizer (update, compose, present), against the 33 ms budget.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>
#include <SDL.h>
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexAsset.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexFont.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexInput.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include "game/GameAssets.hpp"
#include "game/actors/Object.hpp"
#include "game/scenes/Stage.hpp"

namespace
{
	using namespace orx;
	using Ms = std::chrono::duration<double, std::milli>;

	constexpr int32 Width = 1280;
	constexpr int32 Height = 600;
	constexpr double Budget = 1000.0 / 30;

	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values[values.size() / 2];
	}

	// The actors within sight of the player, which are the ones a frame draws.
	int VisibleActors()
	{
		int visible = 0;
		for (const hue::ObjectTable* table : { &hue::g_blocks, &hue::g_walls, &hue::g_enemies, &hue::g_bosses, &hue::g_items })
		{
			table->forEach([&](const hue::Object& o) { visible += o.m_isVisible; });
		}
		return visible;
	}

	struct Times
	{
		double update = 0;
		double frame = 0;
		int visible = 0;
	};

	// Medians over frames of stage index, after a few frames to load its textures.
	Times MeasureStage(IOrvexGraphics* graphics, const int32 stageIndex, const int32 frames)
	{
		hue::g_stageIndex = stageIndex;
		auto stage = std::make_unique<hue::CStage>();
		std::vector<double> updates;
		std::vector<double> wholeFrames;
		for (int32 f = 0; f < frames + 3; ++f)
		{
			OrvexEngine::GetInput()->update();
			const auto start = std::chrono::steady_clock::now();
			stage->update();
			const auto updated = std::chrono::steady_clock::now();
			graphics->render();
			graphics->present();
			graphics->clear();
			const auto end = std::chrono::steady_clock::now();
			if (f >= 3)
			{
				updates.push_back(Ms(updated - start).count());
				wholeFrames.push_back(Ms(end - start).count());
			}
		}
		const Times times{ Median(updates), Median(wholeFrames), VisibleActors() };
		stage.reset();
		return times;
	}
}

int main(int argc, char** argv)
{
	const int32 frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	if (chdir(ORVEX_RUN_DIR) != 0)
	{
		std::fprintf(stderr, "cannot enter %s\n", ORVEX_RUN_DIR);
		return 1;
	}
	platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		return 1;
	}
	platform::gpu::SetContextAttributes();
	SDL_Window* window = SDL_CreateWindow("HueDuelBench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (!window)
	{
		return 1;
	}
	int result = 0;
	{
		auto engine = std::make_unique<OrvexEngine>();
		OrvexEngine::GetConfig()->load();
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (!graphics->init(window, { Width, Height }, true) || !OrvexEngine::GetFont()->init() || !OrvexEngine::GetAsset()->init())
		{
			std::fprintf(stderr, "the graphics, font or asset component did not start\n");
			result = 1;
		}
		else
		{
			OrvexEngine::GetInput()->init(nullptr);
			hue::GameAssets::RegisterAssets();
			std::printf("HueDuel stage frame at %dx%d, median of %d frames (budget %.1f ms)\n", Width, Height, frames, Budget);
			std::printf("%6s %8s %18s %18s\n", "stage", "visible", "update+draw (ms)", "whole frame (ms)");
			Times busiest;
			int32 busiestStage = 0;
			for (int32 stage = 0; stage < 4; ++stage)
			{
				const Times t = MeasureStage(graphics, stage, frames);
				std::printf("%6d %8d %18.2f %18.2f\n", stage + 1, t.visible, t.update, t.frame);
				std::fflush(stdout);
				if (t.frame > busiest.frame)
				{
					busiest = t;
					busiestStage = stage;
				}
			}
			std::printf("busiest: stage %d, update+draw %.2f ms (%.0f%% of the budget), whole frame %.2f ms (%.0f%%)\n",
				busiestStage + 1, busiest.update, 100 * busiest.update / Budget, busiest.frame, 100 * busiest.frame / Budget);
		}
	}
	SDL_DestroyWindow(window);
	SDL_Quit();
	platform::window::SetMessageBoxRecorder(nullptr);
	return result;
}
