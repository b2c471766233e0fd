// GLContext over SDL's GL functions.
#include "engine/platform/gpu/GLContext.hpp"
#include <cstdlib>
#include <SDL.h>
#include "engine/platform/gpu/Gpu.hpp"
#include "engine/platform/library/SharedLibrary.hpp"

namespace orx::platform::gpu
{
	// Decides which GL driver SDL loads and wraps one window's context. ProbeDefaultDriver tries a
	// GLContext and a Device on a hidden window; if either fails, it switches the environment to
	// the software rasterizer, which takes effect when SDL next loads GL. Two file-level flags
	// hold the probe's result and the test seam's refusal. When several known libraries are
	// loaded, LoadedGLLibrary returns the first in its list, so libEGL wins over libGL.
	std::string LoadedGLLibrary()
	{
		for (const char* name : { "libEGL.so.1", "libGL.so.1", "libOpenGL.so.0" })
		{
			if (library::IsLoaded(name))
			{
				return name;
			}
		}
		return {};
	}

	void SetContextAttributes()
	{
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
	}

	namespace
	{
		bool g_defaultDriverFailed = false;
		bool g_defaultDriverRefused = false;
	}

	void SelectSoftwareRasterizer()
	{
		// The last argument overwrites values already in the environment.
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
		setenv("MESA_LOADER_DRIVER_OVERRIDE", "swrast", 1);
		setenv("GALLIUM_DRIVER", "llvmpipe", 1);
		SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
	}

	bool ProbeDefaultDriver(void (*beforeFallback)())
	{
		bool serves = false;
		SetContextAttributes();
		if (SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN))
		{
			GLContext context;
			// A refusal skips context creation, so the probe takes the same path as a real
			// failure.
			if (!g_defaultDriverRefused && context.create(window))
			{
				// Scoped to this block so that it is destroyed while the context still exists.
				Device device;
				serves = device.init();
			}
			// Must precede SDL_DestroyWindow: the destructor runs later and would use a window
			// already gone.
			context.destroy();
			SDL_DestroyWindow(window);
		}
		g_defaultDriverFailed = !serves;
		if (!serves)
		{
			if (beforeFallback)
			{
				beforeFallback();
			}
			SelectSoftwareRasterizer();
		}
		return serves;
	}

	bool DefaultDriverFailed()
	{
		return g_defaultDriverFailed;
	}

	void SetDefaultDriverRefused(const bool refused)
	{
		g_defaultDriverRefused = refused;
		if (!refused)
		{
			g_defaultDriverFailed = false;
		}
	}

	GLContext::~GLContext()
	{
		destroy();
	}

	bool GLContext::create(SDL_Window* window)
	{
		// Drops an earlier context first, so a failed create leaves the object invalid.
		destroy();
		if (!window)
		{
			m_error = "no window";
			return false;
		}
		SetContextAttributes();
		SDL_GLContext context = SDL_GL_CreateContext(window);
		if (!context)
		{
			m_error = SDL_GetError();
			return false;
		}
		// Set together only on success, so both are set or both null.
		m_window = window;
		m_context = context;
		return true;
	}

	bool GLContext::makeCurrent()
	{
		if (!m_context)
		{
			return false;
		}
		if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0)
		{
			m_error = SDL_GetError();
			return false;
		}
		return true;
	}

	void GLContext::release()
	{
		if (m_context)
		{
			SDL_GL_MakeCurrent(m_window, nullptr);
		}
	}

	void GLContext::destroy()
	{
		if (m_context)
		{
			SDL_GL_MakeCurrent(m_window, nullptr);
			SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
			m_context = nullptr;
			m_window = nullptr;
		}
	}
}
