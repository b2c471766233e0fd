// The single-instance check over an abstract Unix socket.
#include "engine/platform/window/InstanceLock.hpp"
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orx::platform::window
{
	namespace
	{
		int g_socket = -1;

		// 64-bit FNV-1a.
		unsigned long long Hash(const std::string& text)
		{
			unsigned long long h = 1469598103934665603ull;
			for (const unsigned char c : text)
			{
				h ^= c;
				h *= 1099511628211ull;
			}
			return h;
		}
	}

	std::string ProgramFilePath()
	{
		char buffer[4096];
		const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
		if (n <= 0)
		{
			return {};
		}
		return std::string(buffer, static_cast<std::size_t>(n));
	}

	std::string InstanceLockName(const std::string& programPath, const unsigned userId)
	{
		char name[64];
		std::snprintf(name, sizeof(name), "orvex-%u-%016llx", userId, Hash(programPath));
		return name;
	}

	bool AcquireInstanceLock(const std::string& programPath)
	{
		if (g_socket >= 0)
		{
			return false;
		}
		const std::string name = InstanceLockName(programPath, static_cast<unsigned>(getuid()));
		const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (fd < 0)
		{
			// Without sockets the check cannot be made; start-up goes on as for a single instance.
			return true;
		}
		sockaddr_un address{};
		address.sun_family = AF_UNIX;
		// A leading NUL selects the abstract namespace: no file, freed when the process ends.
		std::memcpy(address.sun_path + 1, name.data(), name.size());
		const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
		if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
		{
			const bool taken = errno == EADDRINUSE;
			close(fd);
			return !taken;
		}
		g_socket = fd;
		return true;
	}

	void ReleaseInstanceLock()
	{
		if (g_socket >= 0)
		{
			close(g_socket);
			g_socket = -1;
		}
	}
}
