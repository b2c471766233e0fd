// Start-up to the first System::Update and the cost of an empty frame, against a bare SDL2
// program that opens the same 1280 x 600 OpenGL 3.3 window, measured in the same run. Both sides
// present with swap interval 1 on a window of the same framebuffer format (no depth, no stencil)
// and wait for the GPU after every frame, so that queued work is counted on both. The bare
// context then runs the GL steps the engine's present may take, each alone, to show their cost.
// After its empty frames the engine draws a rectangle, then a box, twice each: the first of each
// pays for the targets' storage, which is made when a frame first draws into them.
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
#include <epoxy/gl.h>
#include "engine/api/Orvex.hpp"
#include "engine/core/Entry.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Graphics.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
	int g_frames = 300;
	Clock::time_point g_runStart;
	double g_startupMs = 0;
	double g_frameMs = 0;
	uint64_t g_presentsByClear = 0;
	// A frame drawing a rectangle, then one drawing a box, each twice: [kind][first, second].
	double g_drawnMs[2][2] = {};

	// The GL steps of a present, timed alone on the bare window: what the engine's empty frame
	// does now, and what it did before (and still does after a frame that drew).
	enum Step
	{
		ClearWindow,	// the window cleared to the background, swapped
		BlitPicture,	// a 1280 x 600 picture blitted flipped to the window, swapped
		ResolveAndBlit,	// a cleared 4x multisampled target resolved, then blitted flipped, swapped
		StepCount,
	};
	const char* const StepNames[StepCount] = { "clear the window", "flipped blit", "4x clear, resolve, blit" };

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
		auto* swapChain = static_cast<orx::CD3D11Graphics*>(orx::OrvexEngine::GetGraphics())->swapChain().swapChain();
		const uint64_t byClear = swapChain ? swapChain->presentsByClear() : 0;
		const Clock::time_point start = Clock::now();
		for (int i = 0; i < g_frames; ++i)
		{
			if (!orx::System::Update())
			{
				return;
			}
			// The engine's context is current on this thread.
			glFinish();
		}
		g_frameMs = MsSince(start) / g_frames;
		g_presentsByClear = swapChain ? swapChain->presentsByClear() - byClear : 0;
		for (int kind = 0; kind < 2; ++kind)
		{
			for (int i = 0; i < 2; ++i)
			{
				const Clock::time_point drawn = Clock::now();
				if (kind == 0)
				{
					orx::Rect(40, 100, 200, 120).draw(orx::Color(230, 120, 60));
				}
				else
				{
					orx::Box(orx::Vec3(0, 0, 4), 1.5).draw(orx::ColorF(0.9, 0.3, 0.3));
				}
				if (!orx::System::Update())
				{
					return;
				}
				glFinish();
				g_drawnMs[kind][i] = MsSince(drawn);
			}
		}
	}

	bool RunEngineOnce(double& startupMs, double& frameMs)
	{
		g_startupMs = g_frameMs = 0;
		g_presentsByClear = 0;
		g_drawnMs[1][1] = 0;
		g_runStart = Clock::now();
		const int status = orx::RunEngine(&EngineMain);
		startupMs = g_startupMs;
		frameMs = g_frameMs;
		return status == 0 && g_drawnMs[1][1] > 0;
	}

	// One frame of a step on the bare window: w x h, with the multisampled target, its resolve
	// texture and the picture made beforehand.
	struct StepTargets
	{
		GLuint multisampled = 0;
		GLuint resolved = 0;
		GLuint picture = 0;
		GLuint readFbo = 0;
		GLuint drawFbo = 0;
	};

	void RunStep(const Step step, const StepTargets& t, const int w, const int h)
	{
		const GLfloat background[4] = { 11 / 255.0f, 22 / 255.0f, 33 / 255.0f, 1.0f };
		switch (step)
		{
		case ClearWindow:
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			glClearColor(background[0], background[1], background[2], background[3]);
			glClear(GL_COLOR_BUFFER_BIT);
			break;
		case BlitPicture:
			glBindFramebuffer(GL_READ_FRAMEBUFFER, t.readFbo);
			glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.picture, 0);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
			break;
		case ResolveAndBlit:
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.drawFbo);
			glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, t.multisampled, 0);
			glClearBufferfv(GL_COLOR, 0, background);
			glBindFramebuffer(GL_READ_FRAMEBUFFER, t.drawFbo);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.readFbo);
			glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolved, 0);
			glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
			glBindFramebuffer(GL_READ_FRAMEBUFFER, t.readFbo);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
			break;
		default:
			break;
		}
	}

	// The same window made by SDL alone: GL 3.3 core, the engine's framebuffer format, shown, a
	// context, one pumped turn; then its empty frames (the window cleared and presented) and the
	// present steps, each over the same number of frames.
	bool RunBareOnce(double& startupMs, double& frameMs, std::vector<double>& stepMs)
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
		SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
		constexpr int W = 1280;
		constexpr int H = 600;
		SDL_Window* window = SDL_CreateWindow("Hue Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H,
			SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
		bool ok = context != nullptr;
		if (ok)
		{
			SDL_GL_SetSwapInterval(1);
			SDL_ShowWindow(window);
			SDL_Event event;
			while (SDL_PollEvent(&event))
			{
			}
			startupMs = MsSince(begin);

			StepTargets t;
			glGenTextures(1, &t.multisampled);
			glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, t.multisampled);
			glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_RGBA8, W, H, GL_TRUE);
			for (GLuint* texture : { &t.resolved, &t.picture })
			{
				glGenTextures(1, texture);
				glBindTexture(GL_TEXTURE_2D, *texture);
				glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
			}
			glGenFramebuffers(1, &t.readFbo);
			glGenFramebuffers(1, &t.drawFbo);

			const auto frames = [&](const Step step) {
				const Clock::time_point start = Clock::now();
				for (int i = 0; i < g_frames; ++i)
				{
					while (SDL_PollEvent(&event))
					{
					}
					RunStep(step, t, W, H);
					SDL_GL_SwapWindow(window);
					// The work must really happen, not wait in the driver's queue.
					glFinish();
				}
				return MsSince(start) / g_frames;
			};
			stepMs.assign(StepCount, 0.0);
			for (int step = 0; step < StepCount; ++step)
			{
				stepMs[step] = frames(static_cast<Step>(step));
			}
			frameMs = stepMs[ClearWindow];
			ok = glGetError() == GL_NO_ERROR;
			glDeleteFramebuffers(1, &t.readFbo);
			glDeleteFramebuffers(1, &t.drawFbo);
			for (const GLuint texture : { t.multisampled, t.resolved, t.picture })
			{
				glDeleteTextures(1, &texture);
			}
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
	std::vector<double> drawn[2][2];
	std::vector<std::vector<double>> steps(StepCount);
	uint64_t presentsByClear = 0;
	bool ok = true;
	for (int round = 0; round < rounds && ok; ++round)
	{
		double s = 0, f = 0;
		std::vector<double> stepMs;
		ok = RunBareOnce(s, f, stepMs);
		bareStartup.push_back(s);
		bareFrame.push_back(f);
		for (size_t i = 0; i < stepMs.size(); ++i)
		{
			steps[i].push_back(stepMs[i]);
		}
		ok = ok && RunEngineOnce(s, f);
		engineStartup.push_back(s);
		engineFrame.push_back(f);
		presentsByClear += g_presentsByClear;
		for (int kind = 0; kind < 2; ++kind)
		{
			for (int i = 0; i < 2; ++i)
			{
				drawn[kind][i].push_back(g_drawnMs[kind][i]);
			}
		}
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
	double load[3] = {};
	if (getloadavg(load, 3) < 3)
	{
		load[0] = load[1] = load[2] = -1;
	}
	std::printf("video driver: %s, %d rounds, %d frames each (medians), load average %.2f %.2f %.2f\n",
		driver ? driver : "default", rounds, g_frames, load[0], load[1], load[2]);
	std::printf("%-28s %10s %10s %8s\n", "", "engine ms", "bare ms", "ratio");
	std::printf("%-28s %10.2f %10.2f %8.2f\n", "start-up to first Update", es, bs, bs > 0 ? es / bs : 0.0);
	// The first round loads and compiles what later rounds in this process find ready: it is the
	// start a player sees.
	const double es0 = engineStartup.front(), bs0 = bareStartup.front();
	std::printf("%-28s %10.2f %10.2f %8.2f\n", "  ... first round alone", es0, bs0, bs0 > 0 ? es0 / bs0 : 0.0);
	std::printf("%-28s %10.4f %10.4f %8.2f\n", "empty frame", ef, bf, bf > 0 ? ef / bf : 0.0);
	std::printf("engine presents that cleared the window: %llu of %d\n", static_cast<unsigned long long>(presentsByClear),
		rounds * g_frames);
	std::printf("%-28s %10s %10s %8s\n", "engine frames that draw", "first ms", "next ms", "ratio");
	const char* const drawnNames[2] = { "a rectangle", "a box" };
	for (int kind = 0; kind < 2; ++kind)
	{
		const double first = Median(drawn[kind][0]), next = Median(drawn[kind][1]);
		std::printf("  %-26s %10.2f %10.2f %8.2f\n", drawnNames[kind], first, next, next > 0 ? first / next : 0.0);
	}
	std::printf("  ... first round alone      %10.2f %10.2f  (rectangle, box)\n", drawn[0][0].front(), drawn[1][0].front());
	std::printf("present steps on the bare window (ms a frame, ratio to clearing the window):\n");
	const double clearMs = Median(steps[ClearWindow]);
	for (int step = 0; step < StepCount; ++step)
	{
		const double ms = Median(steps[step]);
		std::printf("  %-26s %10.4f %8.2f\n", StepNames[step], ms, clearMs > 0 ? ms / clearMs : 0.0);
	}
	return 0;
}
