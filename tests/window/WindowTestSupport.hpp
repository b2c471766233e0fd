// A running registry with SDL video on this thread, torn down with the windows after each test.
#pragma once
#include <memory>
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/MainWindow.hpp"
#include "engine/platform/window/Video.hpp"
#include "WindowEvents.hpp"

namespace orx::test
{
	class WindowFixture : public ::testing::Test, public WindowEvents
	{
	protected:
		void SetUp() override
		{
			m_engine = std::make_unique<OrvexEngine>();
		}

		void TearDown() override
		{
			m_engine.reset();
			platform::window::ShutdownVideo();
		}

		IOrvexWindow& window() { return *OrvexEngine::GetWindow(); }

		const WindowState& state() { return *OrvexEngine::GetWindow()->getState(); }

		std::unique_ptr<OrvexEngine> m_engine;
	};
}
