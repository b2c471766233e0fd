// Opening an address with the desktop's default handler (the web browser for http and https),
// through GIO: the address is handed over as one argument, never through a shell.
#pragma once
#include <string>

namespace orx::platform::desktop
{
	// True when a handler was started.
	bool LaunchDefaultForUri(const std::string& uri);

	// Test seam: while set, every launch goes to the recorder, which gives the result.
	using UriLaunchRecorder = bool (*)(const std::string& uri);

	void SetUriLaunchRecorder(UriLaunchRecorder recorder);
}
