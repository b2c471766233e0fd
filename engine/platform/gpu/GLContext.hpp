// The GL 3.3 core context of a window: created on one thread, released there, and made current
// on another, as the engine's start-up and frame threads need.
#pragma once
#include <string>

struct SDL_Window;

namespace orx::platform::gpu
{
	// Sets the SDL attributes for a GL 3.3 core context; call before the window is created.
	void SetContextAttributes();

	// Asks for Mesa's software rasterizer for the GL that SDL loads next: a window made while GL
	// is already loaded gets the driver loaded before. GLX keeps the driver it chose for the
	// display connection, so on X11 the next load goes through EGL, which chooses again.
	void SelectSoftwareRasterizer();

	// Before the first GL window: tries the default driver on a hidden window of its own. When it
	// cannot serve (no GL 3.3 core context, or one the device refuses), the software rasterizer
	// is selected; the probe's window is gone by then, so SDL loads GL anew for the next window.
	// Video must be started. True when the default driver serves. beforeFallback, when given,
	// runs before the environment is changed for the software rasterizer.
	bool ProbeDefaultDriver(void (*beforeFallback)() = nullptr);

	// Whether the last probe found the default driver unable to serve.
	bool DefaultDriverFailed();

	// Test seam: while set, the probe's attempt fails as if the driver could not serve; clearing
	// it also forgets a failed probe.
	void SetDefaultDriverRefused(bool refused);

	// The GL library that SDL drives the window's context through ("libEGL.so.1" without a
	// display, "libGL.so.1" under X11); empty when none is loaded yet.
	std::string LoadedGLLibrary();

	class GLContext
	{
	public:
		GLContext() = default;
		~GLContext();
		GLContext(const GLContext&) = delete;
		GLContext& operator=(const GLContext&) = delete;

		// Creates the context on the window and makes it current on the calling thread.
		bool create(SDL_Window* window);
		bool makeCurrent();
		// Leaves the calling thread without a current context.
		void release();
		void destroy();

		SDL_Window* window() const { return m_window; }
		bool valid() const { return m_context != nullptr; }
		const std::string& error() const { return m_error; }

	private:
		SDL_Window* m_window = nullptr;
		void* m_context = nullptr;
		std::string m_error;
	};
}
