// The graphics component started on a hidden window in a working directory holding a copy of
// the engine's resources, with the registry and the configuration of the test's choice.
#pragma once
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>
#include "core/WorkingDir.hpp"
#include "gpu/ReadTexture.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Graphics.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx::test
{
	namespace gpu = platform::gpu;

	namespace detail
	{
		// Widens an IEEE half, which has five exponent bits biased by 15 and ten fraction bits.
		// 0x3C00 has e = 15 and m = 0, so 1024 * 2^-10 gives 1; 0xC000 gives -2.
		inline float HalfToFloat(const uint16_t h)
		{
			const uint32_t e = (h >> 10) & 0x1F;
			const uint32_t m = h & 0x3FF;
			// A zero exponent marks a subnormal, which has no implied leading bit and counts in
			// steps of 2^-24; other values get that bit back as 0x400.
			const float v = e == 0 ? std::ldexp(static_cast<float>(m), -24)
				: std::ldexp(static_cast<float>(m | 0x400), static_cast<int>(e) - 25);
			return (h & 0x8000) ? -v : v;
		}

		// A texture's pixels as four floats each, row 0 first.
		inline std::vector<std::array<float, 4>> Pixels(gpu::Device& device, gpu::Context& context, const std::shared_ptr<gpu::Texture2D>& texture)
		{
			const std::vector<uint8_t> bytes = ReadTexture(device, context, texture);
			const uint32_t format = texture->desc().format;
			const size_t size = gpu::FormatSize(format);
			std::vector<std::array<float, 4>> pixels;
			// A size of 0 would never advance, so it ends the loop at once and gives no pixels;
			// bytes short of a whole pixel at the end are dropped.
			for (size_t at = 0; size && at + size <= bytes.size(); at += size)
			{
				const uint8_t* p = bytes.data() + at;
				switch (format)
				{
				case gpu::Format::R8G8B8A8_Unorm: pixels.push_back({ p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f }); break;
				case gpu::Format::R32_Float: { float f; std::memcpy(&f, p, 4); pixels.push_back({ f, 0, 0, 0 }); break; }
				case gpu::Format::R10G10B10A2_Unorm:
				{
					uint32_t v;
					std::memcpy(&v, p, 4);
					// Red sits in the lowest ten bits and alpha in the top two, so alpha can only
					// be 0, 1/3, 2/3 or 1.
					pixels.push_back({ (v & 0x3FF) / 1023.f, ((v >> 10) & 0x3FF) / 1023.f, ((v >> 20) & 0x3FF) / 1023.f, (v >> 30) / 3.f });
					break;
				}
				// Every other format is read as four halves, eight bytes a pixel, so a target with
				// a different layout needs a case of its own.
				default:
				{
					uint16_t h[4];
					std::memcpy(h, p, 8);
					pixels.push_back({ HalfToFloat(h[0]), HalfToFloat(h[1]), HalfToFloat(h[2]), HalfToFloat(h[3]) });
				}
				}
			}
			return pixels;
		}
	}

	class GraphicsFixture : public ::testing::Test
	{
	protected:
		// A function-local static, since the recorder captures nothing and must still reach the
		// list. It outlives each test, which is why SetUp empties it.
		static std::vector<std::pair<std::u16string, std::u16string>>& Boxes()
		{
			static std::vector<std::pair<std::u16string, std::u16string>> boxes;
			return boxes;
		}

		virtual std::string config() const { return "[D3D11]\neDriverType = Hardware\n"; }
		// The hidden window's client size, which the graphics start with.
		virtual Point windowSize() const { return { 64, 48 }; }
		// Runs with the registry up and the configuration loaded, just before the graphics start.
		virtual void beforeInit() {}

		void SetUp() override
		{
			ASSERT_TRUE(dir.entered());
			namespace fs = std::filesystem;
			fs::create_directories("engine");
			fs::copy(std::string(ORVEX_SOURCE_DIR) + "/resources/engine", "engine", fs::copy_options::recursive);
			// Written after the copy, so that it replaces a configuration the resources may bring,
			// and before load() reads it.
			dir.dir().writeBytes("engine/config.ini", config());
			Boxes().clear();
			platform::window::SetMessageBoxRecorder([](const std::u16string& text, const std::u16string& caption) {
				Boxes().emplace_back(text, caption);
			});
			ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
			// SDL takes the GL attributes when a window is created, so they have to be set before
			// that.
			gpu::SetContextAttributes();
			const Point size = windowSize();
			window = SDL_CreateWindow("graphics", 0, 0, size.x, size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			ASSERT_NE(window, nullptr);
			engine = std::make_unique<OrvexEngine>();
			ASSERT_TRUE(OrvexEngine::GetConfig()->load());
			graphics = static_cast<CD3D11Graphics*>(OrvexEngine::GetGraphics());
			beforeInit();
			ASSERT_TRUE(graphics->init(window, size, true));
		}

		void TearDown() override
		{
			// The engine goes first, while SDL and the window its graphics were started on still
			// exist. googletest also calls TearDown after a failed SetUp, so the window may be
			// null.
			engine.reset();
			if (window)
			{
				SDL_DestroyWindow(window);
			}
			SDL_Quit();
			platform::window::SetMessageBoxRecorder(nullptr);
		}

		// The pixels of a named target, or none.
		std::vector<std::array<float, 4>> pixels(const String& name)
		{
			const D3D11RenderTarget* target = graphics->renderTargets().target(name);
			EXPECT_NE(target, nullptr);
			return target ? detail::Pixels(*graphics->device(), *graphics->getContext(), target->texture())
				: std::vector<std::array<float, 4>>{};
		}

		std::array<float, 4> firstPixel(const String& name)
		{
			const std::vector<std::array<float, 4>> all = pixels(name);
			// -1 stands for no pixels, a value that no channel of an unsigned format can equal.
			return all.empty() ? std::array<float, 4>{ -1, -1, -1, -1 } : all[0];
		}

		WorkingDir dir;
		SDL_Window* window = nullptr;
		std::unique_ptr<OrvexEngine> engine;
		CD3D11Graphics* graphics = nullptr;
	};

}
