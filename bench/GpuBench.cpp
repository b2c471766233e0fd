// The cost of one empty frame at 1280x600: every named target and both depth buffers cleared,
// then present (resolve, flipped blit, swap), with and without multisampling, in milliseconds.
#include <cstdlib>
#include <memory>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include "engine/graphics/D3D11Device.hpp"
#include "engine/graphics/D3D11SwapChain.hpp"
#include "engine/graphics/RenderTargets.hpp"
#include "engine/platform/gpu/GLContext.hpp"

namespace
{
	using namespace orx;

	void EmptyFrame(benchmark::State& state)
	{
		const uint32 samples = static_cast<uint32>(state.range(0));
		const Point size(1280, 600);
		platform::gpu::SetContextAttributes();
		SDL_Window* window = SDL_CreateWindow("GpuBench", 0, 0, size.x, size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		if (!window)
		{
			state.SkipWithError("no window");
			return;
		}
		{
			D3D11Device device;
			D3D11SwapChain swapChain;
			D3D11RenderTargetManager targets;
			platform::gpu::SampleDesc sample;
			chooseMultiSample(device.init(window) ? device.device() : nullptr, platform::gpu::Format::D24_Unorm_S8_Uint,
				samples, sample);
			if (sample.count != samples || !swapChain.init(device.device(), device.context(), size, sample, window, true)
				|| !targets.init(device.device(), device.context(), swapChain.swapChain(), size,
					platform::gpu::Format::D24_Unorm_S8_Uint, sample.count, sample.quality))
			{
				state.SkipWithError("the device cannot make these targets");
			}
			else
			{
				for (auto _ : state)
				{
					targets.clearAll();
					swapChain.present();
				}
				state.SetLabel(std::to_string(sample.count) + " sample(s), " + device.device()->rendererName());
			}
		}
		SDL_DestroyWindow(window);
	}
}

BENCHMARK(EmptyFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
	// Headless by default; a display is used when one is asked for.
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		return 1;
	}
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	SDL_Quit();
	return 0;
}
