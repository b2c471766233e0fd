// Frame time of the 3-D scene at 1280x600: 1,000 and 10,000 spheres under 0, 16 and 128 point
// lights, drawn by the deferred and by the forward pipeline (compose and present), printed in
// milliseconds with the deferred / forward ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <SDL.h>
#include "engine/api/Scene3D.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace
{
	using namespace orx;

	constexpr int32 Width = 1280;
	constexpr int32 Height = 600;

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
		while (side * side < count)
		{
			++side;
		}
		const double spacing = 80.0 / side;
		for (int32 i = 0; i < count; ++i)
		{
			const double x = -40.0 + spacing * (i % side);
			const double z = 5.0 + spacing * (i / side);
			Sphere(Vec3(x, 0, z), spacing * 0.4).draw(ColorF(0.8, 0.5, 0.3, 1), renderer);
		}
	}

	// Milliseconds per frame: queue, compose, present, clear.
	double FrameTime(IOrvexGraphics* graphics, const int32 spheres, const bool forward, const int32 frames)
	{
		const Optional<Renderer> renderer = forward ? Optional<Renderer>(Renderer(defaultForwardRendererState())) : none;
		for (int32 warm = 0; warm < 1; ++warm)
		{
			DrawSpheres(spheres, renderer);
			graphics->render();
			graphics->present();
			graphics->clear();
		}
		const auto start = std::chrono::steady_clock::now();
		for (int32 f = 0; f < frames; ++f)
		{
			DrawSpheres(spheres, renderer);
			graphics->render();
			graphics->present();
			graphics->clear();
		}
		const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
		return elapsed.count() / frames;
	}
}

int main()
{
	// Headless by default; a display is used when one is asked for.
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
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
	SDL_Window* window = SDL_CreateWindow("SceneBench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (!window)
	{
		return 1;
	}
	int result = 0;
	{
		auto engine = std::make_unique<OrvexEngine>();
		OrvexEngine::GetConfig()->load();
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (!graphics->init(window, { Width, Height }, true))
		{
			std::fprintf(stderr, "the graphics component did not start\n");
			result = 1;
		}
		else
		{
			std::printf("scene frame time at %dx%d (ms per frame: queue, compose, present)\n", Width, Height);
			std::printf("%8s %7s %12s %12s %17s\n", "spheres", "lights", "deferred", "forward", "deferred/forward");
			for (const int32 spheres : { 1000, 10000 })
			{
				const int32 frames = spheres >= 10000 ? 3 : 10;
				for (const int32 lights : { 0, 16, 128 })
				{
					SetLights(lights);
					const double deferred = FrameTime(graphics, spheres, false, frames);
					const double forward = FrameTime(graphics, spheres, true, frames);
					std::printf("%8d %7d %12.2f %12.2f %17.2f\n", spheres, lights, deferred, forward, deferred / forward);
					std::fflush(stdout);
				}
			}
		}
	}
	SDL_DestroyWindow(window);
	SDL_Quit();
	platform::window::SetMessageBoxRecorder(nullptr);
	return result;
}
