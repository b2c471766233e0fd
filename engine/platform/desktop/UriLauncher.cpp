// Opening an address with GIO's default handler.
#include "engine/platform/desktop/UriLauncher.hpp"
#include <atomic>
#include <gio/gio.h>

namespace orx::platform::desktop
{
	namespace
	{
		// Null means launches go to GIO. Atomic, so one thread can set it while another launches.
		std::atomic<UriLaunchRecorder> g_recorder{ nullptr };
	}

	bool LaunchDefaultForUri(const std::string& uri)
	{
		if (const UriLaunchRecorder recorder = g_recorder.load())
		{
			return recorder(uri);
		}
		GError* error = nullptr;
		const gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
		// GIO fills this in only on failure, and then it belongs to the caller, who must free it.
		if (error)
		{
			g_error_free(error);
		}
		return launched != FALSE;
	}

	void SetUriLaunchRecorder(const UriLaunchRecorder recorder)
	{
		g_recorder.store(recorder);
	}
}
