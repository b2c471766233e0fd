// A registry with a started input component over an injected desktop, and the log lines it wrote.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/input/UserInput.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	// Log lines echo to standard error; the capture collects them between start and lines().
	class LogCapture
	{
	public:
		void start()
		{
			testing::internal::CaptureStderr();
			m_capturing = true;
		}

		const std::string& lines()
		{
			if (m_capturing)
			{
				m_text += testing::internal::GetCapturedStderr();
				m_capturing = false;
				start();
			}
			return m_text;
		}

		bool contains(const char16_t* text) { return lines().find(platform::text::ToUTF8(text)) != std::string::npos; }

		size_t count(const char16_t* text)
		{
			const std::string needle = platform::text::ToUTF8(text);
			const std::string& all = lines();
			size_t n = 0;
			for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + needle.size()))
			{
				++n;
			}
			return n;
		}

		void stop()
		{
			if (m_capturing)
			{
				m_text += testing::internal::GetCapturedStderr();
				m_capturing = false;
			}
		}

	private:
		std::string m_text;
		bool m_capturing = false;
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
			input().init(nullptr);
		}

		IOrvexInput& input() { return *OrvexEngine::GetInput(); }

		void press(const uint8 code) { desktop.keys[code] = 0x80; }

		void lift(const uint8 code) { desktop.keys[code] = 0; }

		platform::input::InjectedUserInput desktop;
		std::unique_ptr<OrvexEngine> engine;
		LogCapture log;
	};
}
