// A started engine with its main window for a test (see StartedEngine), with events delivered as
// SDL would; video is shut down with the windows after the registry is gone.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <gtest/gtest.h>
#include <SDL.h>
#include "core/EngineFolder.hpp"
#include "WindowEvents.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/MainWindow.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include "engine/platform/window/Video.hpp"

namespace orx::test
{
	class StartedWindow : public StartedEngine, public WindowEvents
	{
	protected:
		void TearDown() override
		{
			m_engine.reset();
			platform::window::ShutdownVideo();
			StartedEngine::TearDown();
		}
	};
}
