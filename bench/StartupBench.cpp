// Start-up to the first System::Update and the cost of an empty frame, against a bare SDL2
// program that opens the same 1280 x 600 OpenGL 3.3 window, measured in the same run.
// Runs in a temporary working directory whose engine folder links to the staged one.
// Usage: bench_StartupBench [rounds] [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <SDL.h>
#include "engine/api/System.hpp"
#include "engine/api/Window.hpp"
#include "engine/core/Entry.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
	int g_frames = 300;
	Clock::time_point g_runStart;
	double g_startupMs = 0;
	double g_frameMs = 0;

	double MsSince(const Clock::time_point start)
	{
		return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	}

	void EngineMain()
	{
		orx::Window::Resize(1280, 600);
		orx::Window::SetTitle(u"Hue Duel");
		if (!orx::System::Update())
		{
			return;
		}
		g_startupMs = MsSince(g_runStart);
		const Clock::time_point start = Clock::now();
		for (int i = 0; i < g_frames; ++i)
		{
			if (!orx::System::Update())
			{
				return;
			}
		}
		g_frameMs = MsSince(start) / g_frames;
	}

	bool RunEngineOnce(double& startupMs, double& frameMs)
	{
		g_startupMs = g_frameMs = 0;
		g_runStart = Clock::now();
		const int status = orx::RunEngine(&EngineMain);
		startupMs = g_startupMs;
		frameMs = g_frameMs;
		return status == 0 && g_frameMs > 0;
	}

	// The same window made by SDL alone: GL 3.3 core, shown, a context, one pumped turn.
	bool RunBareOnce(double& startupMs, double& frameMs)
	{
		const Clock::time_point begin = Clock::now();
		if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
		{
			return false;
		}
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		SDL_Window* window = SDL_CreateWindow("Hue Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 600,
			SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
		bool ok = context != nullptr;
		if (ok)
		{
			SDL_GL_SetSwapInterval(0);
			// An empty frame of its own: clear and swap.
			using ClearColorFn = void (*)(float, float, float, float);
			using ClearFn = void (*)(unsigned int);
			const auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
			const auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
			using FinishFn = void (*)();
			const auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
			constexpr unsigned int ColorBufferBit = 0x00004000;
			SDL_ShowWindow(window);
			SDL_Event event;
			while (SDL_PollEvent(&event))
			{
			}
			startupMs = MsSince(begin);
			const Clock::time_point start = Clock::now();
			for (int i = 0; i < g_frames; ++i)
			{
				while (SDL_PollEvent(&event))
				{
				}
				if (clearColor && clear)
				{
					clearColor(0.0f, 0.0f, 0.0f, 1.0f);
					clear(ColorBufferBit);
				}
				SDL_GL_SwapWindow(window);
				// The clear must really happen, not wait in the driver's queue.
				if (finish)
				{
					finish();
				}
			}
			frameMs = MsSince(start) / g_frames;
		}
		if (context)
		{
			SDL_GL_DeleteContext(context);
		}
		if (window)
		{
			SDL_DestroyWindow(window);
		}
		SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
		return ok;
	}

	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values.empty() ? 0.0 : values[values.size() / 2];
	}
}

int main(int argc, char** argv)
{
	const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
	g_frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;

	// A working directory of our own: the engine writes its log and configuration there.
	std::string pattern = (fs::temp_directory_path() / "orvex-bench-XXXXXX").string();
	if (!::mkdtemp(pattern.data()))
	{
		std::perror("mkdtemp");
		return 1;
	}
	const fs::path dir = pattern;
	fs::create_directories(dir / "engine");
	for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ORVEX_RUN_DIR) / "engine"))
	{
		if (entry.path().filename() != "config.ini")
		{
			fs::create_symlink(entry.path(), dir / "engine" / entry.path().filename());
		}
	}
	const fs::path previous = fs::current_path();
	fs::current_path(dir);
	orx::platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});

	std::vector<double> engineStartup, engineFrame, bareStartup, bareFrame;
	bool ok = true;
	for (int round = 0; round < rounds && ok; ++round)
	{
		double s = 0, f = 0;
		ok = RunBareOnce(s, f);
		bareStartup.push_back(s);
		bareFrame.push_back(f);
		ok = ok && RunEngineOnce(s, f);
		engineStartup.push_back(s);
		engineFrame.push_back(f);
	}
	fs::current_path(previous);
	std::error_code ec;
	fs::remove_all(dir, ec);
	if (!ok)
	{
		std::fprintf(stderr, "a run failed (video driver: %s)\n", SDL_GetHint(SDL_HINT_VIDEODRIVER) ? SDL_GetHint(SDL_HINT_VIDEODRIVER) : "default");
		return 1;
	}

	const double es = Median(engineStartup), ef = Median(engineFrame);
	const double bs = Median(bareStartup), bf = Median(bareFrame);
	const char* driver = std::getenv("SDL_VIDEODRIVER");
	std::printf("video driver: %s, %d rounds, %d frames each (medians)\n", driver ? driver : "default", rounds, g_frames);
	std::printf("%-28s %10s %10s %8s\n", "", "engine ms", "bare ms", "ratio");
	std::printf("%-28s %10.2f %10.2f %8.2f\n", "start-up to first Update", es, bs, bs > 0 ? es / bs : 0.0);
	std::printf("%-28s %10.4f %10.4f %8.2f\n", "empty frame", ef, bf, bf > 0 ? ef / bf : 0.0);
	return 0;
}
