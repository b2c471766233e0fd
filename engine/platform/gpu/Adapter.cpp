// What the driver tells of the adapter behind the current context: its name from GL, its memory
// from GLX_MESA_query_renderer, GL_NVX_gpu_memory_info or GL_ATI_meminfo, whichever it offers.
#include "engine/platform/gpu/Gpu.hpp"
#include <epoxy/gl.h>
// Last: Xlib behind it defines short macro names.
#include <epoxy/glx.h>

namespace orx::platform::gpu
{
	namespace
	{
		constexpr GLenum NvxDedicatedVideoMemory = 0x9047; // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, KiB
		constexpr GLenum AtiTextureFreeMemory = 0x87FC; // GL_TEXTURE_FREE_MEMORY_ATI, KiB

		std::string GLText(const GLenum name)
		{
			const auto* text = reinterpret_cast<const char*>(glGetString(name));
			return text ? text : "";
		}

		// GLX_MESA_query_renderer, on a GLX context only (an EGL one has no such query).
		bool QueryMesaRenderer(AdapterDesc& desc)
		{
			if (!glXGetCurrentContext())
			{
				return false;
			}
			Display* display = glXGetCurrentDisplay();
			if (!display || !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer"))
			{
				return false;
			}
			unsigned int megabytes = 0;
			unsigned int unified = 0;
			if (!glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes)
				|| !glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_UNIFIED_MEMORY_ARCHITECTURE_MESA, &unified))
			{
				return false;
			}
			const uint64_t bytes = static_cast<uint64_t>(megabytes) << 20;
			if (unified)
			{
				// The GPU draws from system memory: nothing of its own.
				desc.videoMemory = 0;
				desc.sharedMemory = bytes;
			}
			else
			{
				desc.videoMemory = bytes;
			}
			return true;
		}
	}

	AdapterDesc QueryAdapter()
	{
		AdapterDesc desc;
		desc.description = GLText(GL_RENDERER);
		if (QueryMesaRenderer(desc))
		{
			return desc;
		}
		while (glGetError() != GL_NO_ERROR) {}
		GLint kib[4] = {};
		if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
		{
			glGetIntegerv(NvxDedicatedVideoMemory, kib);
			if (glGetError() == GL_NO_ERROR && kib[0] > 0)
			{
				desc.videoMemory = static_cast<uint64_t>(kib[0]) << 10;
			}
		}
		else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
		{
			// The free pool at start-up, the nearest to a size this extension tells: video memory
			// first, then the shared (auxiliary) memory.
			glGetIntegerv(AtiTextureFreeMemory, kib);
			if (glGetError() == GL_NO_ERROR && kib[0] > 0)
			{
				desc.videoMemory = static_cast<uint64_t>(kib[0]) << 10;
				desc.sharedMemory = static_cast<uint64_t>(kib[2]) << 10;
			}
		}
		return desc;
	}
}
