// The debugger output on standard error.
#include "engine/platform/debug/DebugOutput.hpp"
#include <atomic>
#include <unistd.h>
#include "engine/platform/text/Unicode.hpp"

namespace orx::platform::debug
{
	namespace
	{
		std::atomic<DebugOutputRecorder> g_recorder{ nullptr };
	}

	void WriteDebugString(const std::u16string& text)
	{
		if (const DebugOutputRecorder recorder = g_recorder.load())
		{
			recorder(text);
			return;
		}
		const std::string bytes = text::ToUTF8(text);
		// One write call, so lines of different threads do not mix.
		size_t done = 0;
		while (done < bytes.size())
		{
			const ssize_t n = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
			if (n <= 0)
			{
				break;
			}
			done += static_cast<size_t>(n);
		}
	}

	void SetDebugOutputRecorder(const DebugOutputRecorder recorder)
	{
		g_recorder.store(recorder);
	}
}
