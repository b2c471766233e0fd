// The graphics component up on a hidden window of llvmpipe inside a fresh working directory that
// holds a copy of the engine's resources, for tests of the scene's passes.
#pragma once
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>
#include "core/WorkingDir.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Graphics.hpp"
#include "engine/graphics/Scene.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx::test
{
	class SceneFixture : public ::testing::Test
	{
	protected:
		static constexpr int32 Width = 160;
		static constexpr int32 Height = 120;

		void SetUp() override
		{
			ASSERT_TRUE(dir.entered());
			namespace fs = std::filesystem;
			fs::create_directories("engine");
			fs::copy(std::string(ORVEX_SOURCE_DIR) + "/resources/engine", "engine", fs::copy_options::recursive);
			dir.dir().writeBytes("engine/config.ini", "[D3D11]\neDriverType = Hardware\n");
			platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
			ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
			platform::gpu::SetContextAttributes();
			window = SDL_CreateWindow("scene", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			ASSERT_NE(window, nullptr);
			engine = std::make_unique<OrvexEngine>();
			ASSERT_TRUE(OrvexEngine::GetConfig()->load());
			graphics = static_cast<CD3D11Graphics*>(OrvexEngine::GetGraphics());
			ASSERT_TRUE(graphics->init(window, { Width, Height }, true));
			scene = static_cast<CD3D11Scene*>(OrvexEngine::GetScene());
			// As the background setter does: "Finalized" gets the colour with alpha = sqrt of its luma.
			const ColorF background(0.1, 0.1, 0.15, 1.0);
			graphics->setClearColor(u"Main", background);
			graphics->setClearColor(u"Finalized", ColorF(background.r, background.g, background.b, std::sqrt(background.grayscale())));
			graphics->clear();
		}

		void TearDown() override
		{
			engine.reset();
			if (window)
			{
				SDL_DestroyWindow(window);
			}
			SDL_Quit();
			platform::window::SetMessageBoxRecorder(nullptr);
		}

		// Composes what was queued and reads "Main" back (resolved); clears for the next frame.
		Image frame()
		{
			graphics->render();
			EXPECT_TRUE(graphics->swapChain().captureScreen());
			Image picture = graphics->getScreenshot();
			graphics->clear();
			return picture;
		}

		WorkingDir dir;
		SDL_Window* window = nullptr;
		std::unique_ptr<OrvexEngine> engine;
		CD3D11Graphics* graphics = nullptr;
		CD3D11Scene* scene = nullptr;
	};
}
