// A private Xvfb server for one test on a display it picks itself, and small helpers to run
// programs on it (no shell: every program gets its arguments as a list).
#pragma once
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orx::test
{
	// The environment of this process with some variables replaced.
	inline std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes)
	{
		std::vector<std::string> result;
		for (char** e = environ; *e; ++e)
		{
			const std::string entry = *e;
			bool replaced = false;
			for (const auto& [name, value] : changes)
			{
				replaced = replaced || entry.rfind(name + "=", 0) == 0;
			}
			if (!replaced)
			{
				result.push_back(entry);
			}
		}
		for (const auto& [name, value] : changes)
		{
			result.push_back(name + "=" + value);
		}
		return result;
	}

	struct SpawnOptions
	{
		std::string dir;
		std::vector<std::string> env;
		// Standard output goes here when set (a pipe's write end), else to /dev/null.
		int stdoutFd = -1;
		std::string stderrPath;
		// The child is ended when this process dies (a crashed test leaves no server behind).
		bool dieWithParent = false;
	};

	// Starts program with args; the process id, or -1.
	inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const SpawnOptions& options)
	{
		std::vector<char*> argv;
		std::vector<std::string> all{ program };
		all.insert(all.end(), args.begin(), args.end());
		for (std::string& a : all)
		{
			argv.push_back(a.data());
		}
		argv.push_back(nullptr);
		std::vector<std::string> envCopy = options.env;
		std::vector<char*> envp;
		for (std::string& e : envCopy)
		{
			envp.push_back(e.data());
		}
		envp.push_back(nullptr);

		// fork rather than posix_spawn: the child changes its working directory first.
		const pid_t pid = ::fork();
		if (pid == 0)
		{
			if (options.dieWithParent)
			{
				::prctl(PR_SET_PDEATHSIG, SIGTERM);
			}
			if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0)
			{
				::_exit(120);
			}
			const int null = ::open("/dev/null", O_RDWR);
			::dup2(options.stdoutFd >= 0 ? options.stdoutFd : null, STDOUT_FILENO);
			const int err = options.stderrPath.empty() ? null : ::open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			::dup2(err >= 0 ? err : null, STDERR_FILENO);
			::execve(program.c_str(), argv.data(), options.env.empty() ? environ : envp.data());
			::_exit(121);
		}
		return pid;
	}

	// Waits for pid up to timeoutMs; its exit status, or nothing (then it is killed).
	inline std::optional<int> WaitExit(const pid_t pid, const int timeoutMs)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
		for (;;)
		{
			int status = 0;
			if (::waitpid(pid, &status, WNOHANG) == pid)
			{
				if (WIFEXITED(status))
				{
					return WEXITSTATUS(status);
				}
				return std::nullopt;
			}
			if (std::chrono::steady_clock::now() > deadline)
			{
				::kill(pid, SIGKILL);
				::waitpid(pid, &status, 0);
				return std::nullopt;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}

	// Kills a child that is still running when the test leaves early (a failed assertion), so
	// that no program is left behind; a child already waited for is left alone.
	class ChildGuard
	{
	public:
		explicit ChildGuard(const pid_t pid) : m_pid(pid) {}

		~ChildGuard()
		{
			int status = 0;
			if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == 0)
			{
				::kill(m_pid, SIGKILL);
				::waitpid(m_pid, &status, 0);
			}
		}

		ChildGuard(const ChildGuard&) = delete;
		ChildGuard& operator=(const ChildGuard&) = delete;

	private:
		pid_t m_pid;
	};

	// Runs a tool to its end and returns its standard output ("" when it failed to run).
	inline std::string RunTool(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env)
	{
		int fds[2];
		if (::pipe2(fds, O_CLOEXEC) != 0)
		{
			return {};
		}
		SpawnOptions options;
		options.env = env;
		options.stdoutFd = fds[1];
		const pid_t pid = Spawn(program, args, options);
		::close(fds[1]);
		std::string output;
		char buffer[4096];
		ssize_t n;
		while ((n = ::read(fds[0], buffer, sizeof(buffer))) > 0)
		{
			output.append(buffer, static_cast<size_t>(n));
		}
		::close(fds[0]);
		if (pid > 0)
		{
			WaitExit(pid, 20000);
		}
		return output;
	}

	class XServer
	{
	public:
		// Starts Xvfb, which picks a free display and reports it through a pipe.
		XServer()
		{
			int fds[2];
			if (::pipe2(fds, 0) != 0)
			{
				return;
			}
			::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
			SpawnOptions options;
			options.dieWithParent = true;
			m_pid = Spawn("/usr/bin/Xvfb", { "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1920x1080x24" }, options);
			::close(fds[1]);
			std::string number;
			char c;
			while (::read(fds[0], &c, 1) == 1 && c != '\n')
			{
				number += c;
			}
			::close(fds[0]);
			if (!number.empty())
			{
				m_display = ":" + number;
			}
		}

		~XServer()
		{
			if (m_pid > 0)
			{
				::kill(m_pid, SIGTERM);
				if (!WaitExit(m_pid, 5000))
				{
					::kill(m_pid, SIGKILL);
				}
			}
		}

		XServer(const XServer&) = delete;
		XServer& operator=(const XServer&) = delete;

		bool running() const { return m_pid > 0 && !m_display.empty(); }

		const std::string& display() const { return m_display; }

		// This environment on the server, with SDL using X11, and more variables when given.
		std::vector<std::string> env(const std::vector<std::pair<std::string, std::string>>& more = {}) const
		{
			std::vector<std::pair<std::string, std::string>> changes{ { "DISPLAY", m_display }, { "SDL_VIDEODRIVER", "x11" },
				{ "SDL_AUDIODRIVER", "dummy" } };
			changes.insert(changes.end(), more.begin(), more.end());
			return EnvironmentWith(changes);
		}

		std::string tool(const std::string& program, const std::vector<std::string>& args) const
		{
			return RunTool(program, args, env());
		}

	private:
		pid_t m_pid = -1;
		std::string m_display;
	};
}
