// A registry with a started input component over an injected desktop, and the log lines it wrote.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/input/UserInput.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	// The log lines written while it runs (the registry's log is opened with every level kept, in a
	// fresh working directory, and its debugger echo recorded).
	class LogCapture
	{
	public:
		void start()
		{
			Lines().clear();
			platform::debug::SetDebugOutputRecorder(&Record);
		}

		// After the registry exists.
		static void open()
		{
			OrvexEngine::GetLogger()->open();
			OrvexEngine::GetLogger()->setOutputLevel(2);
		}

		void stop() { platform::debug::SetDebugOutputRecorder(nullptr); }

		bool contains(const char16_t* text) const { return count(text) != 0; }

		size_t count(const char16_t* text) const
		{
			size_t n = 0;
			for (const std::u16string& line : Lines())
			{
				n += line.find(text) != std::u16string::npos;
			}
			return n;
		}

	private:
		static std::vector<std::u16string>& Lines()
		{
			static std::vector<std::u16string> lines;
			return lines;
		}

		static void Record(const std::u16string& text) { Lines().push_back(text); }
	};

	class InputFixture : public testing::Test
	{
	protected:
		void SetUp() override
		{
			platform::input::InjectUserInput(&desktop);
		}

		void TearDown() override
		{
			engine.reset();
			log.stop();
			platform::input::InjectUserInput(nullptr);
		}

		// Builds the registry and initialises its input component.
		void start()
		{
			log.start();
			engine = std::make_unique<OrvexEngine>();
			LogCapture::open();
			input().init(nullptr);
		}

		IOrvexInput& input() { return *OrvexEngine::GetInput(); }

		void press(const uint8 code) { desktop.keys[code] = 0x80; }

		void lift(const uint8 code) { desktop.keys[code] = 0; }

		WorkingDir workingDir;
		platform::input::InjectedUserInput desktop;
		std::unique_ptr<OrvexEngine> engine;
		LogCapture log;
	};
}
