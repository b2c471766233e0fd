// Runs the game program in a directory of a test and collects its exit status and standard error.
#pragma once
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orx::test
{
	struct ProgramResult
	{
		bool exited = false;	// false: still running at the deadline, then killed
		int status = -1;
	};

	// Starts program with dir as its working directory and its standard error in errorPath;
	// waits until it ends, or until stopWhen() holds or timeoutMs passed, then kills it.
	template <class StopWhen>
	ProgramResult RunProgram(const std::string& program, const std::string& dir, const std::string& errorPath,
		const int timeoutMs, StopWhen stopWhen)
	{
		const pid_t pid = ::fork();
		if (pid == 0)
		{
			// The program ends with the test process, even when that crashes.
			::prctl(PR_SET_PDEATHSIG, SIGKILL);
			if (::chdir(dir.c_str()) != 0)
			{
				::_exit(120);
			}
			const int fd = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			if (fd >= 0)
			{
				::dup2(fd, STDERR_FILENO);
				::close(fd);
			}
			::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
			::_exit(121);
		}
		ProgramResult result;
		if (pid < 0)
		{
			return result;
		}
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
		for (;;)
		{
			int status = 0;
			if (::waitpid(pid, &status, WNOHANG) == pid)
			{
				result.exited = WIFEXITED(status);
				result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
				return result;
			}
			if (stopWhen() || std::chrono::steady_clock::now() > deadline)
			{
				::kill(pid, SIGKILL);
				::waitpid(pid, &status, 0);
				return result;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}

	inline ProgramResult RunProgram(const std::string& program, const std::string& dir, const std::string& errorPath, const int timeoutMs)
	{
		return RunProgram(program, dir, errorPath, timeoutMs, [] { return false; });
	}
}
