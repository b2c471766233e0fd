// The desktop tests run the clipboard and the dialogs against a private Xvfb. GTK binds to one
// display for the life of a process, so every in-process test shares one server; this thread
// plays the primary thread (GTK's, and the Notifier's server).
#pragma once
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "core/WorkingDir.hpp"
#include "engine/core/Entry.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/desktop/Gtk.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "base/WaitFor.hpp"
#include "window/XServer.hpp"

namespace orx::test
{
	using namespace std::chrono_literals;

	// The environment GTK gets in these tests: settings kept in memory and no accessibility
	// bus, so that no session service is started for it.
	inline std::vector<std::pair<std::string, std::string>> DesktopVariables(const std::string& display, const std::string& dataHome)
	{
		return { { "DISPLAY", display }, { "GSETTINGS_BACKEND", "memory" }, { "NO_AT_BRIDGE", "1" },
			{ "XDG_DATA_HOME", dataHome }, { "WAYLAND_DISPLAY", "" } };
	}

	// The process's one server, stopped by its pid when the program exits.
	inline XServer& SharedXServer()
	{
		static XServer server;
		static TempDir dataHome;
		static const bool configured = [] {
			for (const auto& [name, value] : DesktopVariables(server.display(), dataHome.native()))
			{
				value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
			}
			return true;
		}();
		(void)configured;
		return server;
	}

	// A program's exit status and standard output.
	struct ToolResult
	{
		int status = -1;
		std::string output;
	};

	// Runs a tool on the server while this thread keeps serving GTK, so that the tool may read
	// what this process owns. Standard input comes from inputPath when given.
	inline ToolResult RunServingDesktop(const XServer& x, const std::string& program, const std::vector<std::string>& args,
		const std::string& inputPath = {})
	{
		ToolResult result;
		int fds[2];
		if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
		{
			return result;
		}
		std::vector<std::string> all{ program };
		all.insert(all.end(), args.begin(), args.end());
		std::vector<char*> argv;
		for (std::string& a : all)
		{
			argv.push_back(a.data());
		}
		argv.push_back(nullptr);
		std::vector<std::string> env = x.env();
		std::vector<char*> envp;
		for (std::string& e : env)
		{
			envp.push_back(e.data());
		}
		envp.push_back(nullptr);
		const pid_t pid = ::fork();
		if (pid == 0)
		{
			const int in = ::open(inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY);
			::dup2(in, STDIN_FILENO);
			::dup2(fds[1], STDOUT_FILENO);
			const int null = ::open("/dev/null", O_WRONLY);
			::dup2(null, STDERR_FILENO);
			::execve(program.c_str(), argv.data(), envp.data());
			::_exit(121);
		}
		::close(fds[1]);
		const ChildGuard guard(pid);
		const auto deadline = std::chrono::steady_clock::now() + 30s;
		bool exited = false;
		bool eof = false;
		while ((!exited || !eof) && std::chrono::steady_clock::now() < deadline)
		{
			platform::desktop::PumpDesktopEvents();
			char buffer[65536];
			const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
			if (n > 0)
			{
				result.output.append(buffer, static_cast<size_t>(n));
				continue;
			}
			eof = eof || n == 0;
			int status = 0;
			if (!exited && ::waitpid(pid, &status, WNOHANG) == pid)
			{
				exited = true;
				result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			}
			std::this_thread::sleep_for(2ms);
		}
		::close(fds[0]);
		return result;
	}

	// Every line the engine logged while it was recording.
	class LogLines
	{
	public:
		LogLines()
		{
			std::lock_guard lock{ Mutex() };
			Lines().clear();
			platform::debug::SetDebugOutputRecorder(&Record);
		}

		~LogLines()
		{
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		LogLines(const LogLines&) = delete;
		LogLines& operator=(const LogLines&) = delete;

		std::vector<std::string> lines() const
		{
			std::lock_guard lock{ Mutex() };
			return Lines();
		}

		bool contains(const std::string& part) const
		{
			for (const std::string& line : lines())
			{
				if (line.find(part) != std::string::npos)
				{
					return true;
				}
			}
			return false;
		}

	private:
		static std::mutex& Mutex()
		{
			static std::mutex mutex;
			return mutex;
		}

		static std::vector<std::string>& Lines()
		{
			static std::vector<std::string> lines;
			return lines;
		}

		static void Record(const std::u16string& text)
		{
			std::lock_guard lock{ Mutex() };
			Lines().push_back(platform::text::ToUTF8(text));
		}
	};

	// Runs work on a thread of its own, as the application's main thread, while this thread
	// serves Notifier requests and GTK as the primary loop does; false when it took longer than
	// the timeout (a dialog left unanswered is closed by the responder after a minute).
	inline bool RunAsMainThread(const std::function<void()>& work, const std::chrono::seconds timeout = 90s)
	{
		std::atomic<bool> done{ false };
		std::thread main([&] {
			work();
			done.store(true);
		});
		const auto end = std::chrono::steady_clock::now() + timeout;
		while (!done.load())
		{
			detail::DispatchNotifierRequest();
			platform::desktop::PumpDesktopEvents();
			std::this_thread::sleep_for(1ms);
		}
		main.join();
		return std::chrono::steady_clock::now() <= end;
	}

	// A registry whose desktop components were given no window, on the shared server.
	class DesktopTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(SharedXServer().running()) << "Xvfb did not start";
			ASSERT_TRUE(m_work.entered());
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
			OrvexEngine::GetClipboard()->setWindow(nullptr);
			OrvexEngine::GetDialog()->setWindow(nullptr);
			ASSERT_TRUE(platform::desktop::DesktopStarted()) << "GTK did not come up on " << SharedXServer().display();
		}

		void TearDown() override
		{
			m_engine.reset();
		}

		static const XServer& x() { return SharedXServer(); }

		const TempDir& dir() const { return m_work.dir(); }

	private:
		WorkingDir m_work;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}
