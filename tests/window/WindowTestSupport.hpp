// A running registry with SDL video on this thread, torn down with the windows after each test.
#pragma once
#include <memory>
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/MainWindow.hpp"
#include "engine/platform/window/Video.hpp"

namespace orx::test
{
	class WindowFixture : public ::testing::Test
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

		// Pushes an event as SDL would deliver it for the main window, then pumps.
		static void Deliver(SDL_Event event)
		{
			ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
			platform::window::PumpMessages();
		}

		static SDL_Event WindowEvent(const Uint8 kind, const Sint32 data1 = 0, const Sint32 data2 = 0)
		{
			SDL_Event event{};
			event.type = SDL_WINDOWEVENT;
			event.window.windowID = platform::window::MainWindowID();
			event.window.event = kind;
			event.window.data1 = data1;
			event.window.data2 = data2;
			return event;
		}

		std::unique_ptr<OrvexEngine> m_engine;
	};
}
