// The graphics component up on a hidden window of llvmpipe (see GraphicsFixture), with the scene
// and the background clear colours, for tests of the scene's passes.
#pragma once
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>
#include "gpu/GraphicsFixture.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Graphics.hpp"
#include "engine/graphics/Scene.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx::test
{
	class SceneFixture : public GraphicsFixture
	{
	protected:
		static constexpr int32 Width = 160;
		static constexpr int32 Height = 120;

		Point windowSize() const override { return { Width, Height }; }

		void SetUp() override
		{
			GraphicsFixture::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			scene = static_cast<CD3D11Scene*>(OrvexEngine::GetScene());
			// As the background setter does: "Finalized" gets the colour with alpha = sqrt of its luma.
			const ColorF background(0.1, 0.1, 0.15, 1.0);
			graphics->setClearColor(u"Main", background);
			graphics->setClearColor(u"Finalized", ColorF(background.r, background.g, background.b, std::sqrt(background.grayscale())));
			graphics->clear();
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

		CD3D11Scene* scene = nullptr;
	};
}
