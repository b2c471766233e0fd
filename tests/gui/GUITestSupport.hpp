// A registry with graphics on a small hidden window (llvmpipe), fonts, the GUI component and an
// input component over an injected desktop: each frame samples the injected mouse, runs the GUI
// step of the frame and composes the picture.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include "core/WorkingDir.hpp"
#include "engine/api/GUI.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/GUI.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/input/UserInput.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx::test
{
	class GUIFixture : public testing::Test
	{
	protected:
		static constexpr int32 W = 480;
		static constexpr int32 H = 270;

		void SetUp() override
		{
			ASSERT_TRUE(m_dir.entered());
			namespace fs = std::filesystem;
			fs::create_directories("engine");
			fs::copy(std::string(ORVEX_RUN_DIR) + "/engine", "engine", fs::copy_options::recursive);
			m_dir.dir().writeBytes("engine/config.ini", "[D3D11]\neDriverType = WARP\n");
			platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
			platform::input::InjectUserInput(&desktop);
			ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
			platform::gpu::SetContextAttributes();
			m_window = SDL_CreateWindow("gui", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			ASSERT_NE(m_window, nullptr) << SDL_GetError();
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
			ASSERT_TRUE(OrvexEngine::GetConfig()->load());
			graphics = OrvexEngine::GetGraphics();
			ASSERT_TRUE(graphics->init(m_window, { W, H }, true));
			ASSERT_TRUE(OrvexEngine::GetFont()->init());
			OrvexEngine::GetInput()->init(nullptr);
			ASSERT_TRUE(OrvexEngine::GetGUI()->init());
			gui = dynamic_cast<CGUI*>(OrvexEngine::GetGUI());
			ASSERT_NE(gui, nullptr);
			graphics->setClearColor(u"Main", ColorF(Background));
			graphics->clear();
		}

		void TearDown() override
		{
			m_engine.reset();
			if (m_window)
			{
				SDL_DestroyWindow(m_window);
			}
			SDL_Quit();
			platform::input::InjectUserInput(nullptr);
			platform::window::SetMessageBoxRecorder(nullptr);
		}

		// The cursor in client coordinates (the client area starts at the screen origin).
		void moveTo(const int32 x, const int32 y) { desktop.cursor = Point(x, y); }

		void moveTo(const Point& p) { moveTo(p.x, p.y); }

		void setButton(const bool down) { desktop.keys[1] = down ? 0x80 : 0; }

		// One frame: the input is sampled, the GUI updates and draws, the picture is composed.
		void frame()
		{
			OrvexEngine::GetInput()->update();
			graphics->drawGUI();
			graphics->render();
			graphics->present();
			graphics->clear();
		}

		// One frame with the mouse at p and the left button as given.
		void frame(const Point& p, const bool down)
		{
			moveTo(p);
			setButton(down);
			frame();
		}

		// One frame, read back.
		Image shot()
		{
			OrvexEngine::GetInput()->update();
			graphics->drawGUI();
			graphics->render();
			graphics->requestScreenshot(Optional<String>(String()));
			graphics->present();
			Image image = graphics->getScreenshot();
			graphics->clear();
			return image;
		}

		// Compares with tests/gui/golden/<name>.png: each channel within 12 levels, at most 0.5% of
		// the pixels beyond that. ORVEX_WRITE_GOLDEN=1 writes a missing or changed golden instead.
		void expectGolden(const Image& image, const std::string& name)
		{
			ASSERT_EQ(image.width(), static_cast<uint32>(W));
			ASSERT_EQ(image.height(), static_cast<uint32>(H));
			const std::string golden = std::string(ORVEX_SOURCE_DIR) + "/tests/gui/golden/" + name + ".png";
			const bool write = std::getenv("ORVEX_WRITE_GOLDEN") != nullptr;
			const Image expected = std::filesystem::exists(golden) ? Image::load(platform::text::FromUTF8(golden)) : Image();
			const size_t total = static_cast<size_t>(W) * H;
			size_t bad = total;
			if (expected.width() == image.width() && expected.height() == image.height())
			{
				bad = 0;
				for (size_t i = 0; i < total; ++i)
				{
					const Color a = image.data()[i], b = expected.data()[i];
					const int d = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
					bad += d > 12 ? 1 : 0;
				}
			}
			if (bad * 200 > total)
			{
				if (write)
				{
					ASSERT_TRUE(image.save(platform::text::FromUTF8(golden)));
					return;
				}
				const std::string actual = std::string(ORVEX_RUN_DIR) + "/../" + name + ".actual.png";
				image.save(platform::text::FromUTF8(actual));
				ADD_FAILURE() << name << ": " << bad << " pixels differ from " << golden << " (this run: " << actual << ")";
			}
		}

		// The colour at (x, y), alpha ignored (the swap chain's alpha is not part of the picture).
		static Color at(const Image& image, const int32 x, const int32 y)
		{
			Color c = image.data()[static_cast<size_t>(y) * image.width() + x];
			c.a = 255;
			return c;
		}

		// src drawn with its alpha over an opaque dst.
		static Color blend(const Color& src, const Color& dst)
		{
			const auto mix = [&](const int s, const int d) { return static_cast<uint8>((s * src.a + d * (255 - src.a) + 127) / 255); };
			return Color(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255);
		}

		static void expectNear(const Color& actual, const Color& expected, const int tolerance = 3)
		{
			EXPECT_NEAR(actual.r, expected.r, tolerance);
			EXPECT_NEAR(actual.g, expected.g, tolerance);
			EXPECT_NEAR(actual.b, expected.b, tolerance);
		}

		const Color Background = Color(32, 32, 32, 255);

		platform::input::InjectedUserInput desktop;
		IOrvexGraphics* graphics = nullptr;
		CGUI* gui = nullptr;

	private:
		orx::test::WorkingDir m_dir;
		SDL_Window* m_window = nullptr;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}
