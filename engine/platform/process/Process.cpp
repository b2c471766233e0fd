// The running program through /proc.
#include "engine/platform/process/Process.hpp"
#include <climits>
#include <unistd.h>

namespace orx::platform::process
{
	// Reads the link /proc/self/exe and trims the buffer to the length reported.
	std::string ExecutablePath()
	{
		std::string buffer(PATH_MAX, '\0');
		const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
		// A completely filled buffer may hold a cut-off path, so it counts as failure.
		if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
		{
			return {};
		}
		buffer.resize(static_cast<size_t>(n));
		return buffer;
	}
}
