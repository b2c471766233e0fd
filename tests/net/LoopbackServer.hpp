// The loopback HTTP(S) server of the download tests and benchmark (LoopbackServer.py beside this
// file), started as a child process and stopped by its process id.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace orx::test
{
	class LoopbackServer
	{
	public:
		// certificate and key empty: plain HTTP.
		LoopbackServer(const std::string& script, const std::string& requestLog,
			const std::string& certificate = {}, const std::string& key = {})
		{
			int out[2];
			if (::pipe2(out, O_CLOEXEC) != 0)
			{
				return;
			}
			std::vector<std::string> args{ "python3", script, requestLog };
			if (!certificate.empty())
			{
				args.push_back(certificate);
				args.push_back(key);
			}
			std::vector<char*> argv;
			for (std::string& a : args)
			{
				argv.push_back(a.data());
			}
			argv.push_back(nullptr);
			posix_spawn_file_actions_t actions;
			posix_spawn_file_actions_init(&actions);
			posix_spawn_file_actions_adddup2(&actions, out[1], 1);
			posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
			if (::posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ) != 0)
			{
				m_pid = -1;
			}
			posix_spawn_file_actions_destroy(&actions);
			::close(out[1]);
			// The port line, waited for with a generous deadline.
			std::string line;
			const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
			while (m_pid > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
			{
				pollfd p{ out[0], POLLIN, 0 };
				if (::poll(&p, 1, 100) > 0)
				{
					char buffer[64];
					const ssize_t n = ::read(out[0], buffer, sizeof(buffer));
					if (n <= 0)
					{
						break;
					}
					line.append(buffer, static_cast<size_t>(n));
				}
			}
			::close(out[0]);
			m_port = std::atoi(line.c_str());
		}

		~LoopbackServer()
		{
			if (m_pid > 0)
			{
				::kill(m_pid, SIGTERM);
				int status = 0;
				::waitpid(m_pid, &status, 0);
			}
		}

		LoopbackServer(const LoopbackServer&) = delete;
		LoopbackServer& operator=(const LoopbackServer&) = delete;

		// 0 when the server did not come up.
		int port() const { return m_port; }

	private:
		pid_t m_pid = -1;
		int m_port = 0;
	};

	// Byte i of every body the server sends.
	inline std::string ServedBody(const size_t size)
	{
		std::string body(size, '\0');
		for (size_t i = 0; i < size; ++i)
		{
			body[i] = static_cast<char>(i % 251);
		}
		return body;
	}
}
