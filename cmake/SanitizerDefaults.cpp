// Built into every program of a -DORVEX_SANITIZE=ON build (the tests and the programs they start).
// LeakSanitizer leaves alone what system libraries keep until exit, one library per entry, so a
// leak of ours still fails the run; UBSan stops at its first report.
#include <dlfcn.h>
#include <initializer_list>

extern "C" const char* __lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n"
		"leak:libdbus-1.so\n"
		"leak:swrast_dri.so\n"
		"leak:libEGL_mesa.so\n"
		"leak:libGLX_mesa.so\n"
		"leak:libglapi.so\n"
		"leak:libX11.so\n"
		// GDK's copy of a window's region when the X server destroys the window under it.
		"leak:libcairo.so\n";
}

extern "C" const char* __ubsan_default_options()
{
	return "halt_on_error=1:print_stacktrace=1";
}

namespace
{
	// Mesa unloads its driver when a display is torn down; a leak inside it would then show up
	// from an unknown module that no entry can name. Keeping the driver mapped keeps its name.
	[[maybe_unused]] const bool g_driversPinned = [] {
		for (const char* path : { ORVEX_DRI_DIR "/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0" })
		{
			dlopen(path, RTLD_LAZY | RTLD_NODELETE);
		}
		return true;
	}();
}
