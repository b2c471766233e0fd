// One HueDuel frame at 1280x600 for each shipped map, the player standing at its start, and for
// the title and the menu: CPU time of the game's update and draw (the scene's update, which queues
// every draw), and the whole frame on the software rasterizer (update, compose, present), against
// the 33 ms budget. Then, in frames of their own, where the frame goes: the CPU time of all
// threads (the rasterizer's included) in each pass, each pass waited for before the next.
// With a folder as the second argument, the first measured frame of each scene is saved there as
// a PNG (the random engine is seeded alike for every run), so that two builds' pictures can be
// compared byte for byte ("-" saves none). A third argument "software" runs on the software
// device (a copy of the runtime folder configured for it), whose "Main" has one sample a pixel:
// there FXAA is also timed both ways on the same composed pictures, the filter on every pixel and
// on the pixels its edge test marks, in interleaved rounds. "hardware" in its place takes the
// software rasterizer for a GPU driver, so that the frame runs the GPU path (four samples).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <SDL.h>
#include <epoxy/gl.h>
#include "bench/BenchWindow.hpp"
#include "bench/CpuClock.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexAsset.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexFont.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexInput.hpp"
#include "engine/graphics/Graphics.hpp"
#include "engine/platform/gpu/Gpu.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "game/GameAssets.hpp"
#include "game/actors/Object.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/Stage.hpp"
#include "game/scenes/Title.hpp"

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

	// Every light slot off.
	void ClearLights()
	{
		for (uint32 slot = 0; slot < Scene3D::MaxLights; ++slot)
		{
			Scene3D::SetLight(slot, Light());
		}
	}

	// The software rasterizer's worker threads in this process (named "llvmpipe-N" by Mesa).
	int RasterizerThreads()
	{
		int threads = 0;
		for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
		{
			std::ifstream comm(task.path() / "comm");
			std::string name;
			std::getline(comm, name);
			threads += name.rfind("llvmpipe-", 0) == 0;
		}
		return threads;
	}

	// The passes of a frame, split where the render hooks run, then present and clear.
	constexpr std::array<const char*, 7> Passes = { "scene update", "3D geometry", "light, finalize, forward",
		"FXAA", "2D", "present", "clear" };
	using PassTimes = std::array<double, Passes.size()>;

	struct Times
	{
		double update = 0;
		double frame = 0;
		int visible = 0;
		PassTimes passes{};
		double fxaaEveryPixel = 0;
		double fxaaMarkedPixels = 0;
	};

	// FXAA of the picture the frame composed, the filter on every pixel ("Main" alone) or on the
	// pixels marked in the edge mask beside it; CPU ms, waited for.
	double TimeFXAA(CD3D11Graphics* graphics, const bool marked)
	{
		D3D11RenderTargetManager& targets = graphics->renderTargets();
		glFinish();
		const double start = bench::ProcessCpuMs();
		targets.setRenderTargets(u"Main", u"", u"", marked ? u"FXAA.Edges" : u"");
		if (marked)
		{
			targets.clearDepthStencil(u"FXAA.Edges");
		}
		targets.setShaderResources(u"Finalized", u"");
		OrvexEngine::GetScene()->applyFXAA();
		glFinish();
		const double end = bench::ProcessCpuMs();
		targets.restoreViewport();
		return end - start;
	}

	// Per-pass CPU milliseconds of frames: every pass is finished before the next starts.
	class PassClock
	{
	public:
		explicit PassClock(IOrvexGraphics* graphics) : m_graphics(graphics)
		{
			for (int32 phase = 0; phase < 4; ++phase)
			{
				m_graphics->setRenderHook([this](const int32 pass) { mark(pass); }, phase, phase + 1);
			}
		}

		~PassClock()
		{
			for (int32 phase = 0; phase < 4; ++phase)
			{
				m_graphics->setRenderHook(nullptr, phase, 0);
			}
		}

		void start() { glFinish(); m_last = bench::ProcessCpuMs(); }

		void mark(const size_t pass)
		{
			glFinish();
			const double now = bench::ProcessCpuMs();
			m_frame[pass] = now - m_last;
			m_last = now;
		}

		void endFrame()
		{
			for (size_t i = 0; i < m_frame.size(); ++i)
			{
				m_samples[i].push_back(m_frame[i]);
			}
		}

		PassTimes medians() const
		{
			PassTimes out{};
			for (size_t i = 0; i < out.size(); ++i)
			{
				out[i] = Median(m_samples[i]);
			}
			return out;
		}

	private:
		IOrvexGraphics* m_graphics;
		double m_last = 0;
		PassTimes m_frame{};
		std::array<std::vector<double>, Passes.size()> m_samples;
	};

	// Medians over frames of the scene makeScene builds, after a few frames to load its textures;
	// then as many frames again split into passes, and on a single-sampled "Main" as many again
	// for FXAA both ways. With a path, the first measured frame is saved.
	Times MeasureScene(IOrvexGraphics* graphics, const std::function<std::unique_ptr<hue::Scene>()>& makeScene,
		const int32 frames, const std::string& picturePath)
	{
		auto* d3d = static_cast<CD3D11Graphics*>(graphics);
		// Each measured scene starts without the lights of the last one (the game's switch keeps them).
		ClearLights();
		GetRandomEngine().seed(5489);
		std::unique_ptr<hue::Scene> scene = makeScene();
		std::vector<double> updates;
		std::vector<double> wholeFrames;
		for (int32 f = 0; f < frames + 3; ++f)
		{
			OrvexEngine::GetInput()->update();
			const auto start = std::chrono::steady_clock::now();
			scene->update();
			const auto updated = std::chrono::steady_clock::now();
			graphics->render();
			if (f == 3 && !picturePath.empty())
			{
				if (!d3d->swapChain().captureScreen() || !d3d->getScreenshot().save(platform::text::FromUTF8(picturePath)))
				{
					std::fprintf(stderr, "cannot save %s\n", picturePath.c_str());
				}
			}
			graphics->present();
			graphics->clear();
			const auto end = std::chrono::steady_clock::now();
			if (f >= 3)
			{
				updates.push_back(Ms(updated - start).count());
				wholeFrames.push_back(Ms(end - start).count());
			}
		}
		Times times{ Median(updates), Median(wholeFrames), VisibleActors() };
		{
			PassClock clock(graphics);
			for (int32 f = 0; f < frames; ++f)
			{
				OrvexEngine::GetInput()->update();
				clock.start();
				scene->update();
				clock.mark(0);
				graphics->render();
				graphics->present();
				clock.mark(5);
				graphics->clear();
				clock.mark(6);
				clock.endFrame();
			}
			times.passes = clock.medians();
		}
		if (d3d->sampleDesc().count == 1)
		{
			std::vector<double> every;
			std::vector<double> marked;
			for (int32 f = 0; f < frames; ++f)
			{
				OrvexEngine::GetInput()->update();
				scene->update();
				graphics->render();
				// The two sides take turns going first.
				for (int32 side = 0; side < 2; ++side)
				{
					const bool mark = (side + f) % 2 == 1;
					(mark ? marked : every).push_back(TimeFXAA(d3d, mark));
				}
				graphics->present();
				graphics->clear();
			}
			times.fxaaEveryPixel = Median(every);
			times.fxaaMarkedPixels = Median(marked);
		}
		scene.reset();
		return times;
	}

	struct SceneCase
	{
		const char* name;
		std::function<std::unique_ptr<hue::Scene>()> make;
	};

	std::unique_ptr<hue::Scene> MakeStage(const int32 index)
	{
		hue::g_stageIndex = index;
		return std::make_unique<hue::CStage>();
	}

	// The scenes measured in turn on the window, with the table of passes after them.
	int RunScenes(SDL_Window* window, const int32 frames, const std::string& pictureFolder)
	{
		auto engine = std::make_unique<OrvexEngine>();
		OrvexEngine::GetConfig()->load();
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (!graphics->init(window, { Width, Height }, true) || !OrvexEngine::GetFont()->init() || !OrvexEngine::GetAsset()->init())
		{
			std::fprintf(stderr, "the graphics, font or asset component did not start\n");
			return 1;
		}
		OrvexEngine::GetInput()->init(nullptr);
		hue::GameAssets::RegisterAssets();
		double load[3] = { 0, 0, 0 };
		getloadavg(load, 3);
		std::printf("HueDuel frame at %dx%d, median of %d frames (budget %.1f ms), load average %.2f\n", Width,
			Height, frames, Budget, load[0]);
		const auto* d3d = static_cast<CD3D11Graphics*>(graphics);
		const char* threadsSet = std::getenv("LP_NUM_THREADS");
		std::printf("%u sample(s) a pixel in \"Main\", %d rasterizer threads (LP_NUM_THREADS %s) on %ld processors\n",
			d3d->sampleDesc().count, RasterizerThreads(), threadsSet ? threadsSet : "not set", sysconf(_SC_NPROCESSORS_ONLN));
		std::printf("%-8s %8s %18s %18s\n", "scene", "visible", "update+draw (ms)", "whole frame (ms)");
		const SceneCase cases[] = {
			{ "stage 1", [] { return MakeStage(0); } },
			{ "stage 2", [] { return MakeStage(1); } },
			{ "stage 3", [] { return MakeStage(2); } },
			{ "stage 4", [] { return MakeStage(3); } },
			{ "title", [] { return std::make_unique<hue::CTitle>(); } },
			{ "menu", [] { return std::make_unique<hue::CMenu>(); } },
		};
		constexpr size_t SceneCount = std::size(cases);
		std::array<Times, SceneCount> times;
		size_t busiestStage = 0;
		for (size_t i = 0; i < SceneCount; ++i)
		{
			std::string picture;
			if (!pictureFolder.empty())
			{
				picture = pictureFolder + "/" + cases[i].name + ".png";
				std::replace(picture.begin() + pictureFolder.size(), picture.end(), ' ', '-');
			}
			const Times& t = times[i] = MeasureScene(graphics, cases[i].make, frames, picture);
			std::printf("%-8s %8d %18.2f %18.2f\n", cases[i].name, t.visible, t.update, t.frame);
			std::fflush(stdout);
			if (i < 4 && t.frame > times[busiestStage].frame)
			{
				busiestStage = i;
			}
		}
		const Times& busiest = times[busiestStage];
		std::printf("busiest: stage %zu, update+draw %.2f ms (%.0f%% of the budget), whole frame %.2f ms (%.0f%%)\n",
			busiestStage + 1, busiest.update, 100 * busiest.update / Budget, busiest.frame, 100 * busiest.frame / Budget);
		// The hooks that split the frame make every frame run the 3D passes, the menu's too.
		std::printf("\nCPU ms of all threads in each pass (medians, each pass waited for; the split runs the 3D passes "
					"in every frame)\n%-26s", "pass");
		for (const SceneCase& c : cases)
		{
			std::printf(" %9s", c.name);
		}
		std::printf("\n");
		for (size_t pass = 0; pass < Passes.size(); ++pass)
		{
			std::printf("%-26s", Passes[pass]);
			for (const Times& t : times)
			{
				std::printf(" %9.1f", t.passes[pass]);
			}
			std::printf("\n");
		}
		if (d3d->sampleDesc().count == 1)
		{
			std::printf("\nFXAA of the same composed pictures, CPU ms (medians of interleaved rounds)\n%-26s", "filter on");
			for (const SceneCase& c : cases)
			{
				std::printf(" %9s", c.name);
			}
			const auto row = [&](const char* name, const auto& value) {
				std::printf("\n%-26s", name);
				for (const Times& t : times)
				{
					std::printf(" %9.2f", value(t));
				}
			};
			row("every pixel", [](const Times& t) { return t.fxaaEveryPixel; });
			row("marked pixels", [](const Times& t) { return t.fxaaMarkedPixels; });
			row("ratio every / marked", [](const Times& t) { return t.fxaaEveryPixel / t.fxaaMarkedPixels; });
			std::printf("\n");
		}
		getloadavg(load, 3);
		std::printf("load average at the end %.2f\n", load[0]);
		return 0;
	}
}

int main(int argc, char** argv)
{
	const int32 frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
	const std::string pictureFolder = argc > 2 && std::string(argv[2]) != "-" ? argv[2] : "";
	const bool software = argc > 3 && std::string(argv[3]) == "software";
	const bool hardware = argc > 3 && std::string(argv[3]) == "hardware";
	orx::platform::gpu::SetRendererTakenForHardware(hardware);
	std::filesystem::path runDir = ORVEX_RUN_DIR;
	if (software)
	{
		const std::filesystem::path copy = std::filesystem::temp_directory_path() / ("HueDuelBench-" + std::to_string(getpid()));
		std::error_code error;
		std::filesystem::copy(runDir, copy, std::filesystem::copy_options::recursive, error);
		if (error)
		{
			std::fprintf(stderr, "cannot copy %s: %s\n", runDir.c_str(), error.message().c_str());
			return 1;
		}
		std::ofstream(copy / "engine" / "config.ini") << "[D3D11]\neDriverType = WARP\n";
		runDir = copy;
	}
	int result = 1;
	{
		// Shown, so that present resolves, blits and swaps as in the game.
		const bench::BenchWindow benchWindow(runDir, "HueDuelBench", Width, Height, true);
		if (benchWindow.window())
		{
			result = RunScenes(benchWindow.window(), frames, pictureFolder);
		}
	}
	if (software && chdir("/") == 0)
	{
		std::error_code error;
		std::filesystem::remove_all(runDir, error);
	}
	return result;
}
