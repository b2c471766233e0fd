// Tests whose other half is a whole program: this test executable started again with only that
// half's test, in a folder of the test's own and with a variable that tells the half to run.
#pragma once
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <sys/wait.h>
#include "base/TempDir.hpp"
#include "window/XServer.hpp"
#include "window/XvfbScreenshots.hpp"

namespace orx::test
{
	// Starts this executable with only the tests that filter names, in dir (when given) and with
	// env; the child dies with this process. Its process id, or -1.
	inline pid_t SpawnSelf(const std::string& filter, std::vector<std::string> env, const std::string& dir = "")
	{
		SpawnOptions options;
		options.dir = dir;
		options.env = std::move(env);
		options.dieWithParent = true;
		return Spawn(std::filesystem::read_symlink("/proc/self/exe").string(), { "--gtest_filter=" + filter }, options);
	}

	// The end of the program's log in dir, for a failure message.
	inline std::string LogTail(const TempDir& dir)
	{
		const std::string log = dir.readBytes(std::string(program_invocation_short_name) + "_log.html");
		return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
	}

	// The window id the program half wrote to "wid" in dir, waiting up to timeout; "" when none
	// came.
	inline std::string WaitWindowId(const TempDir& dir, const std::chrono::milliseconds timeout)
	{
		std::string wid;
		if (WaitFor([&] { return std::filesystem::exists(dir.nativeChild("wid")); }, timeout))
		{
			std::ifstream(dir.nativeChild("wid")) >> wid;
		}
		return wid;
	}

	// Holds Escape on the program's window until the program ends, a few times over on a busy
	// machine; its exit status, or nothing when it did not end or ended by a signal.
	inline std::optional<int> EndWithEscape(const XServer& x, const std::string& wid, const pid_t pid)
	{
		for (int attempt = 0; attempt < 5; ++attempt)
		{
			HoldKey(x, wid, "Escape", 500);
			int raw = 0;
			if (WaitFor([&] { return ::waitpid(pid, &raw, WNOHANG) == pid; }, std::chrono::seconds(5)))
			{
				return WIFEXITED(raw) ? std::optional<int>(WEXITSTATUS(raw)) : std::nullopt;
			}
		}
		return std::nullopt;
	}
}
