// A started engine for a test: an empty working directory whose "engine" folder links to the
// staged runtime files, a configuration of the test's own, the registry, the open log and a
// successful System start-up. Message boxes and the debugger echo are recorded.
#pragma once
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "core/EngineLinks.hpp"
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx::test
{
	inline std::vector<std::pair<std::u16string, std::u16string>>& RecordedBoxes()
	{
		static std::vector<std::pair<std::u16string, std::u16string>> boxes;
		return boxes;
	}

	class StartedEngine : public ::testing::Test
	{
	protected:
		// The configuration the engine starts with.
		virtual std::string config() const
		{
			return "[Window]\nbDisplaySplash = false\n";
		}

		void SetUp() override
		{
			ASSERT_TRUE(m_dir.entered());
			LinkEngineFolder(".");
			m_dir.dir().writeBytes("engine/config.ini", config());

			RecordedBoxes().clear();
			platform::window::SetMessageBoxRecorder([](const std::u16string& text, const std::u16string& caption) {
				RecordedBoxes().emplace_back(text, caption);
			});
			platform::debug::SetDebugOutputRecorder([](const std::u16string&) {});
			start();
		}

		// Tears the engine down and starts a fresh one (a new log, a clear exit-event word).
		void start()
		{
			m_engine.reset();
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
			ASSERT_TRUE(OrvexEngine::GetSystem()->init()) << log();
		}

		void TearDown() override
		{
			m_engine.reset();
			platform::window::SetMessageBoxRecorder(nullptr);
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		// The log so far (named after the test program).
		std::string log() const { return m_dir.dir().readBytes(std::string(program_invocation_short_name) + "_log.html"); }

		size_t count(const std::string& text) const
		{
			const std::string all = log();
			size_t n = 0;
			for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
			{
				++n;
			}
			return n;
		}

		WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}
