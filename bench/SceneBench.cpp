// Frame time of the 3-D scene at 1280x600, 1,000 spheres without lights, by the engine's
// deferred and forward pipelines against a bare-GL program drawing the same meshes with the same
// shaders, per-draw constants, passes and present (bench/SceneReference.hpp), in interleaved
// rounds: medians, ratios and minor page faults per frame. With "all", also 1,000 and 10,000
// spheres under 0, 16 and 128 point lights, deferred against forward.
// Usage: bench_SceneBench [rounds] [frames] [all]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>
#include <SDL.h>
#include "bench/BenchWindow.hpp"
#include "bench/SceneReference.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
#include "engine/graphics/Graphics.hpp"

namespace
{
	using namespace orx;

	constexpr int32 Width = 1280;
	constexpr int32 Height = 600;

	// Places the lights in rows of 16, at height 4, with x from -40 to 40 and z from 10 to 70 over
	// eight rows; light 17 lands at x = -34.7, z = 18.6. Every slot is written, so lights left by
	// an earlier, larger count are switched off.
	void SetLights(const int32 count)
	{
		for (uint32 i = 0; i < Scene3D::MaxLights; ++i)
		{
			if (static_cast<int32>(i) < count)
			{
				const double x = -40.0 + 80.0 * (i % 16) / 15.0;
				const double z = 10.0 + 60.0 * (i / 16) / 7.0;
				Scene3D::SetLight(i, Light::Point(ColorF(0.6, 0.6, 0.6, 1), Vec3(x, 4, z), Vec3(1, 0.05, 0.01)));
			}
			else
			{
				Scene3D::SetLight(i, Light());
			}
		}
	}

	// Spheres in a square grid on the ground in front of the default camera.
	void DrawSpheres(const int32 count, const Optional<Renderer>& renderer)
	{
		int32 side = 1;
		// Finds the smallest square that holds count: 32 for 1,000 spheres (31 x 31 is only 961)
		// and 100 for 10,000.
		while (side * side < count)
		{
			++side;
		}
		// The grid keeps its width of 80 whatever the count, so more spheres means smaller ones:
		// spacing 2.5 and radius 1 for 1,000, spacing 0.8 and radius 0.32 for 10,000. The diameter
		// is 0.8 of the spacing, so neighbours do not touch.
		const double spacing = 80.0 / side;
		for (int32 i = 0; i < count; ++i)
		{
			const double x = -40.0 + spacing * (i % side);
			const double z = 5.0 + spacing * (i / side);
			Sphere(Vec3(x, 0, z), spacing * 0.4).draw(ColorF(0.8, 0.5, 0.3, 1), renderer);
		}
	}

	// A running total for the whole process, the driver's threads included; callers take the
	// difference between two readings.
	long MinorFaults()
	{
		rusage usage{};
		getrusage(RUSAGE_SELF, &usage);
		return usage.ru_minflt;
	}

	struct Timing
	{
		double ms = 0; // per frame
		double faults = 0; // minor page faults per frame
	};

	// The engine's frame: queue, compose, present, clear, and the wait until it is drawn.
	void EngineFrame(IOrvexGraphics* graphics, const int32 spheres, const Optional<Renderer>& renderer)
	{
		DrawSpheres(spheres, renderer);
		graphics->render();
		graphics->present();
		graphics->clear();
		// Without this wait the clock could stop while the GL still has queued drawing, and that
		// work would be charged to a later measurement.
		glFinish();
	}

	// Averages over frames after one untimed frame, which takes first-use costs such as
	// allocations. The context is made current first because ReferenceTime leaves the reference's
	// context current. Without forward, the spheres are drawn with no renderer of their own, which
	// the tables list as deferred.
	Timing FrameTime(IOrvexGraphics* graphics, const int32 spheres, const bool forward, const int32 frames)
	{
		graphics->makeContextCurrent();
		const Optional<Renderer> renderer = forward ? Optional<Renderer>(Renderer(defaultForwardRendererState())) : none;
		EngineFrame(graphics, spheres, renderer);
		const long faults = MinorFaults();
		const auto start = std::chrono::steady_clock::now();
		for (int32 f = 0; f < frames; ++f)
		{
			EngineFrame(graphics, spheres, renderer);
		}
		const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
		return { elapsed.count() / frames, static_cast<double>(MinorFaults() - faults) / frames };
	}

	// The same spheres for the reference: the world matrices and colours the engine would upload.
	void ReferenceDraws(const int32 count, std::vector<scene_reference::Reference::Draw>& draws)
	{
		// Clearing keeps the vector's capacity, so after the untimed first frame the list is
		// refilled without allocating.
		draws.clear();
		int32 side = 1;
		while (side * side < count)
		{
			++side;
		}
		// Grid, radius and colour repeat those in DrawSpheres and must change together with them,
		// or the two sides no longer draw the same picture.
		const double spacing = 80.0 / side;
		for (int32 i = 0; i < count; ++i)
		{
			const Sphere sphere(Vec3(-40.0 + spacing * (i % side), 0, 5.0 + spacing * (i / side)), spacing * 0.4);
			const double r = sphere.radius;
			draws.push_back({ worldMatrix(Vec3(r, r, r), sphere.rotation, sphere.center).transposed(),
				Float4(0.8f, 0.5f, 0.3f, 1.0f) });
		}
	}

	// The counterpart of FrameTime, with the same untimed first frame and the same averaging, so
	// that the two results can be divided by each other.
	Timing ReferenceTime(scene_reference::Reference& reference, const SceneCamera& camera, const int32 spheres,
		const bool forward, const int32 frames)
	{
		reference.makeCurrent();
		std::vector<scene_reference::Reference::Draw> draws;
		const auto frame = [&] {
			// The draw list is rebuilt inside the timed frame, so the reference also pays for
			// computing a matrix per sphere, as the engine's frame pays for queueing its spheres.
			ReferenceDraws(spheres, draws);
			reference.frame(draws, camera, forward);
			reference.present();
			reference.finish();
		};
		frame();
		const long faults = MinorFaults();
		const auto start = std::chrono::steady_clock::now();
		for (int32 f = 0; f < frames; ++f)
		{
			frame();
		}
		const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
		return { elapsed.count() / frames, static_cast<double>(MinorFaults() - faults) / frames };
	}

	// Sorts its own copy and returns the upper middle value for an even count, or 0 for an empty
	// list.
	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values.empty() ? 0.0 : values[values.size() / 2];
	}

	// Engine against reference, interleaved rounds, medians.
	bool Compare(IOrvexGraphics* graphics, SDL_Window* window, const int32 rounds, const int32 frames)
	{
		constexpr int32 Spheres = 1000;
		// The reference is given an empty light list below, so the engine's slots have to be off
		// as well.
		SetLights(0);
		scene_reference::Reference reference;
		// The reference takes the sample count the engine actually ended up with, so both sides
		// rasterize the same number of samples.
		const int samples = static_cast<int>(static_cast<CD3D11Graphics*>(graphics)->sampleDesc().count);
		if (!reference.init(window, Width, Height, samples))
		{
			std::fprintf(stderr, "the reference did not start\n");
			return false;
		}
		LightBlock lights;
		// Ambient light, eye position and fog are read from the engine's scene once; nothing in
		// the rounds changes them, so one upload serves all reference frames.
		FillLightBlock(lights, {}, OrvexEngine::GetScene()->getAmbientLight(), OrvexEngine::GetScene()->getCamera().camera().eye,
			OrvexEngine::GetScene()->getFog());
		reference.setLights(lights);
		// Indices 0 and 1 are the engine's deferred and forward times, 2 and 3 those of bare GL in
		// the same order, so i + 2 is the counterpart of i in the table.
		std::vector<double> ms[4], faults[4];
		for (int32 round = 0; round < rounds; ++round)
		{
			// The braces evaluate from left to right, so every round runs the four measurements in
			// this order. A slow drift of the machine's speed then touches all four alike instead
			// of one side only.
			const Timing t[4] = { FrameTime(graphics, Spheres, false, frames), FrameTime(graphics, Spheres, true, frames),
				ReferenceTime(reference, OrvexEngine::GetScene()->getCamera(), Spheres, false, frames),
				ReferenceTime(reference, OrvexEngine::GetScene()->getCamera(), Spheres, true, frames) };
			for (int i = 0; i < 4; ++i)
			{
				ms[i].push_back(t[i].ms);
				faults[i].push_back(t[i].faults);
			}
		}
		// The last measurement of a round leaves the reference's context current, so the engine's
		// is restored for what follows.
		graphics->makeContextCurrent();
		std::printf("%d spheres, 0 lights, %dx%d, %d samples: median of %d rounds of %d frames (ms per frame; minor page faults per frame)\n",
			Spheres, Width, Height, samples, rounds, frames);
		std::printf("%10s %12s %9s %14s %9s %8s\n", "pipeline", "engine", "faults", "bare GL", "faults", "ratio");
		for (int i = 0; i < 2; ++i)
		{
			// The ratio is engine time over bare GL time: 12 ms against 10 ms prints 1.20, and a
			// value below 1 means that the engine was faster.
			std::printf("%10s %12.2f %9.1f %14.2f %9.1f %8.2f\n", i == 0 ? "deferred" : "forward", Median(ms[i]),
				Median(faults[i]), Median(ms[i + 2]), Median(faults[i + 2]), Median(ms[i]) / Median(ms[i + 2]));
		}
		std::fflush(stdout);
		return true;
	}
}

int main(int argc, char** argv)
{
	// Text that is not a number reads as 0 and is raised to 1, so there is at least one round and
	// one frame to divide by.
	const int32 rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
	const int32 frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
	// Recognized only as the third argument, so rounds and frames have to be given before it.
	const bool all = argc > 3 && std::strcmp(argv[3], "all") == 0;
	// Shown: a hidden window's present is the engine's sleep while occluded, which bare GL has not.
	const bench::BenchWindow benchWindow(ORVEX_RUN_DIR, "SceneBench", Width, Height, true);
	SDL_Window* window = benchWindow.window();
	if (!window)
	{
		return 1;
	}
	int result = 0;
	{
		// The engine lives in this inner block so that it is destroyed while the window still
		// exists.
		auto engine = std::make_unique<OrvexEngine>();
		OrvexEngine::GetConfig()->load();
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (!graphics->init(window, { Width, Height }, true))
		{
			std::fprintf(stderr, "the graphics component did not start\n");
			result = 1;
		}
		else if (!Compare(graphics, window, rounds, frames))
		{
			result = 1;
		}
		else if (all)
		{
			std::printf("\nscene frame time at %dx%d (ms per frame: queue, compose, present)\n", Width, Height);
			std::printf("%8s %7s %12s %12s %17s\n", "spheres", "lights", "deferred", "forward", "deferred/forward");
			for (const int32 spheres : { 1000, 10000 })
			{
				// The rows with 10,000 spheres average over 3 frames whatever the frames argument
				// says.
				const int32 lightFrames = spheres >= 10000 ? 3 : frames;
				for (const int32 lights : { 0, 16, 128 })
				{
					// The lights stay set for both measurements below, so deferred and forward
					// draw the same scene.
					SetLights(lights);
					const double deferred = FrameTime(graphics, spheres, false, lightFrames).ms;
					const double forward = FrameTime(graphics, spheres, true, lightFrames).ms;
					std::printf("%8d %7d %12.2f %12.2f %17.2f\n", spheres, lights, deferred, forward, deferred / forward);
					std::fflush(stdout);
				}
			}
		}
	}
	return result;
}
