// A registry whose log keeps every level, opened in an empty working directory; the lines the log
// echoes ("[level]text") are collected instead of written to standard error.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/platform/debug/DebugOutput.hpp"

namespace orx::test
{
	class LogEcho
	{
	public:
		LogEcho()
		{
			Lines().clear();
			platform::debug::SetDebugOutputRecorder(&Record);
			if (m_dir.entered())
			{
				m_engine = std::make_unique<OrvexEngine>();
				OrvexEngine::GetLogger()->open();
				OrvexEngine::GetLogger()->setOutputLevel(2);
			}
			Lines().clear();
		}

		~LogEcho()
		{
			m_engine.reset();
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		LogEcho(const LogEcho&) = delete;
		LogEcho& operator=(const LogEcho&) = delete;

		bool ready() const { return m_engine != nullptr; }

		// The working directory.
		const TempDir& dir() const { return m_dir.dir(); }

		// The lines echoed since the last call.
		std::vector<std::u16string> take()
		{
			std::vector<std::u16string> lines;
			lines.swap(Lines());
			return lines;
		}

	private:
		static std::vector<std::u16string>& Lines()
		{
			static std::vector<std::u16string> lines;
			return lines;
		}

		static void Record(const std::u16string& line) { Lines().push_back(line); }

		WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}
