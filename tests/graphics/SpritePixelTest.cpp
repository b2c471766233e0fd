// The 2D batch drawn on the GPU (llvmpipe, offscreen): each shape family, textures and text,
// compared with golden images made by this build. ORVEX_WRITE_GOLDEN=1 writes missing or
// changed goldens into tests/graphics/golden instead of failing.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include "core/WorkingDir.hpp"
#include "engine/api/Font.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/Texture.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/core/interfaces/IOrvexShader.hpp"
#include "engine/graphics/Font.hpp"
#include "engine/graphics/Screen.hpp"
#include "engine/graphics/Sprite.hpp"
#include "engine/graphics/SpriteGpuBackend.hpp"
#include "engine/platform/text/Unicode.hpp"
#include <SDL.h>
#include <gtest/gtest.h>
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/gpu/Gpu.hpp"
#include "engine/platform/window/MessageBox.hpp"

using namespace orx;

namespace
{
	constexpr uint32 W = 160;
	constexpr uint32 H = 120;
	const Color Background(32, 32, 32, 255);

	// The graphics component on a hidden window of W × H: draws go through the 2D batch onto
	// "Main" and are read back as a screenshot.
	class SpritePixels : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(m_dir.entered());
			namespace fs = std::filesystem;
			fs::create_directories("engine");
			fs::copy(std::string(ORVEX_RUN_DIR) + "/engine", "engine", fs::copy_options::recursive);
			m_dir.dir().writeBytes("engine/config.ini", "[D3D11]\neDriverType = WARP\n");
			platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
			ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
			platform::gpu::SetContextAttributes();
			m_window = SDL_CreateWindow("2d", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			ASSERT_NE(m_window, nullptr);
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
			ASSERT_TRUE(OrvexEngine::GetConfig()->load());
			graphics = OrvexEngine::GetGraphics();
			ASSERT_TRUE(graphics->init(m_window, { static_cast<int32>(W), static_cast<int32>(H) }, true));
			ASSERT_TRUE(OrvexEngine::GetFont()->init());
			sprite = dynamic_cast<CD3D11Sprite*>(OrvexEngine::GetSprite());
			ASSERT_NE(sprite, nullptr);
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
			platform::window::SetMessageBoxRecorder(nullptr);
		}

		// Composes the frame (the 2D batch on top) and reads it back.
		Image frame()
		{
			graphics->render();
			graphics->requestScreenshot(Optional<String>(String()));
			graphics->present();
			return graphics->getScreenshot();
		}

		// Compares with the golden image: each channel within 12 levels, at most 0.5% of the
		// pixels beyond that.
		void expectGolden(const Image& image, const std::string& name)
		{
			ASSERT_EQ(image.width(), W);
			ASSERT_EQ(image.height(), H);
			const std::string golden = std::string(ORVEX_SOURCE_DIR) + "/tests/graphics/golden/" + name + ".png";
			const bool write = std::getenv("ORVEX_WRITE_GOLDEN") != nullptr;
			const Image expected = std::filesystem::exists(golden) ? Image::load(platform::text::FromUTF8(golden)) : Image();
			size_t bad = W * H;
			if (expected.width() == W && expected.height() == H)
			{
				bad = 0;
				for (uint32 i = 0; i < W * H; ++i)
				{
					const Color a = image.data()[i], b = expected.data()[i];
					const int d = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a) });
					bad += d > 12 ? 1 : 0;
				}
			}
			if (bad * 200 > W * H)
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

		// Colour at (x, y), alpha ignored (the swap chain's alpha is not part of the picture).
		static Color at(const Image& image, const uint32 x, const uint32 y)
		{
			Color c = image.data()[y * W + x];
			c.a = 255;
			return c;
		}

		IOrvexGraphics* graphics = nullptr;
		CD3D11Sprite* sprite = nullptr;

	private:
		orx::test::WorkingDir m_dir;
		SDL_Window* m_window = nullptr;
		std::unique_ptr<OrvexEngine> m_engine;
	};

	// An 8 × 8 checker of 2 × 2 squares, as a texture of the texture component.
	Texture Checker()
	{
		Image image(8, 8);
		for (uint32 y = 0; y < 8; ++y)
		{
			for (uint32 x = 0; x < 8; ++x)
			{
				const bool on = ((x / 2) + (y / 2)) % 2 == 0;
				image.data()[y * 8 + x] = on ? Color(255, 220, 60, 255) : Color(40, 40, 200, 255);
			}
		}
		return Texture(image);
	}

	SpriteTexture ForBatch(const Texture& texture)
	{
		return SpriteTexture{ texture.id(), texture.format(), texture.keepAlive() };
	}
}

TEST_F(SpritePixels, RectanglesTrianglesAndQuads)
{
	sprite->drawRect(10, 10, 50, 40, Color(255, 0, 0));
	sprite->drawRectColors(60, 10, 150, 40, Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255), Color(255, 255, 255));
	sprite->drawRectFrame(14, 54, 46, 86, 4, Color(0, 200, 255));
	sprite->drawTriangle(Vec2(60, 110), Vec2(85, 55), Vec2(110, 110), Color(255, 255, 0), Color(255, 0, 255), Color(0, 255, 255));
	sprite->drawQuad(120, 55, 150, 65, 145, 110, 115, 100, Color(200, 120, 40, 160));
	const Image image = frame();
	EXPECT_EQ(at(image, 30, 25), Color(255, 0, 0, 255));
	EXPECT_EQ(at(image, 9, 25), Background);
	EXPECT_EQ(at(image, 50, 25), Background); // the right edge is exclusive
	EXPECT_EQ(at(image, 30, 70), Background); // inside the frame
	EXPECT_EQ(at(image, 12, 70), Color(0, 200, 255, 255)); // the band lies outside the edge
	expectGolden(image, "rects");
}

TEST_F(SpritePixels, CirclesPiesArcsAndEllipses)
{
	sprite->drawCircle(30, 30, 20, Color(255, 255, 255)); // textured (small)
	sprite->drawCircle(90, 35, 30, Color(80, 200, 80)); // textured at the limit
	sprite->drawCircle(135, 40, 34, Color(250, 120, 80)); // fan
	sprite->drawCircleFrame(30, 90, 14, 5, Color(120, 160, 255));
	sprite->drawPie(75, 90, 22, 0.0f, 3.14159265f * 1.5f, Color(255, 220, 0));
	sprite->drawArc(120, 90, 14, -1.0f, 4.0f, 6, Color(255, 80, 200));
	sprite->drawEllipse(150, 100, 8, 16, Color(0, 255, 255, 180));
	sprite->drawEllipseFrame(75, 90, 30, 24, 2, Color(255, 255, 255));
	const Image image = frame();
	EXPECT_EQ(at(image, 30, 30), Color(255, 255, 255, 255));
	EXPECT_EQ(at(image, 11, 11), Background);
	EXPECT_EQ(at(image, 135, 40), Color(250, 120, 80, 255));
	EXPECT_EQ(at(image, 30, 90), Background); // the frame's hole
	expectGolden(image, "circles");
}

TEST_F(SpritePixels, LinesAndLineStrings)
{
	sprite->drawLine(10, 10, 150, 30, 3, Color(255, 0, 0), Color(0, 0, 255));
	sprite->drawLine(10, 110, 60, 40, 8, Color(255, 255, 0), Color(255, 255, 0));
	const Vec2 zigzag[] = { { 70, 100 }, { 90, 50 }, { 110, 100 }, { 130, 50 }, { 150, 100 } };
	sprite->drawLineString(zigzag, 5, Optional<Vec2>(), 4, Color(0, 255, 120), false);
	const Vec2 box[] = { { 80, 60 }, { 140, 60 }, { 140, 110 }, { 80, 110 } };
	sprite->drawLineString(box, 4, Optional<Vec2>(), 2, Color(255, 255, 255, 200), true);
	const Image image = frame();
	EXPECT_EQ(at(image, 35, 75), Color(255, 255, 0, 255)); // the middle of the thick line
	EXPECT_EQ(at(image, 47, 75), Background); // beyond its half width
	EXPECT_EQ(at(image, 120, 75), Color(0, 255, 120, 255)); // the middle of a zigzag stroke
	EXPECT_EQ(at(image, 110, 85), Background); // inside the box, off every line
	expectGolden(image, "lines");
}

TEST_F(SpritePixels, TexturedRegionsAndQuads)
{
	const Texture checkerTexture = Checker();
	ASSERT_FALSE(checkerTexture.isEmpty());
	const SpriteTexture checker = ForBatch(checkerTexture);
	SamplerState point;
	point.filter = TextureFilter::MinMagMipPoint;
	sprite->setSamplerState(0, point);
	sprite->drawTextureRegion(checker, 10, 10, 74, 74, 0, 0, 1, 1, Color(255, 255, 255));
	sprite->drawTextureRegion(checker, 84, 10, 148, 74, 0, 0, 2, 2, Color(255, 128, 128));
	sprite->drawTexturedQuad(checker, 20, 80, 140, 84, 150, 115, 10, 110, 0, 0, 4, 1, Color(255, 255, 255, 200));
	// A texture of the texture component, bound by its id.
	Image stripes(4, 4);
	for (uint32 i = 0; i < 16; ++i)
	{
		stripes.data()[i] = (i % 4) < 2 ? Color(0, 255, 0) : Color(255, 0, 255);
	}
	const Texture texture(stripes);
	ASSERT_FALSE(texture.isEmpty());
	texture.resize(16, 16).draw(Vec2(140, 100));
	const Image image = frame();
	EXPECT_EQ(at(image, 141, 101), Color(0, 255, 0, 255));
	EXPECT_EQ(at(image, 154, 114), Color(255, 0, 255, 255));
	EXPECT_EQ(at(image, 11, 11), Color(255, 220, 60, 255));
	EXPECT_EQ(at(image, 27, 11), Color(40, 40, 200, 255));
	expectGolden(image, "textured");
}

TEST_F(SpritePixels, Text)
{
	const Font font(10, u"Meiryo");
	const Font bold(14, Typeface::Bold);
	font.draw(u"Orvex 2D\tテキスト", Vec2(4, 2), Color(255, 255, 255));
	bold.draw(u"Hue Duel", Vec2(4, 30), Color(255, 80, 80));
	font.drawCenter(u"中央\ncentre", Vec2(80, 90), Color(120, 255, 120));
	const Image image = frame();
	size_t lit = 0;
	for (uint32 i = 0; i < W * H; ++i)
	{
		lit += image.data()[i] != Background ? 1 : 0;
	}
	EXPECT_GT(lit, 500u);
	expectGolden(image, "text");
}

TEST_F(SpritePixels, TwentyThousandRectanglesInFiveDrawCalls)
{
	platform::gpu::Context* context = graphics->getContext();
	const uint64 before = context->drawCalls();
	for (int k = 0; k < 20000; ++k)
	{
		const float x = static_cast<float>(k % 160), y = static_cast<float>((k / 160) % 120);
		sprite->drawRect(x, y, x + 1, y + 1, Color(static_cast<uint8>(k), 100, 200));
	}
	const Image image = frame();
	EXPECT_EQ(context->drawCalls() - before, 5u);
	EXPECT_EQ(at(image, 0, 0).g, 100);
	EXPECT_EQ(at(image, 159, 119).g, 100);
}

TEST_F(SpritePixels, ABigFrameReachesTheDriverInPartsASmallOneAtTheEnd)
{
	platform::gpu::Context* context = graphics->getContext();
	const auto flushes = [&](const int rectangles) {
		for (int k = 0; k < rectangles; ++k)
		{
			const float x = static_cast<float>(k % 160), y = static_cast<float>((k / 160) % 120);
			sprite->drawRect(x, y, x + 1, y + 1, Color(static_cast<uint8>(k), 100, 200));
		}
		const uint64 before = context->flushes();
		graphics->render();
		const uint64 n = context->flushes() - before;
		graphics->clear();
		return n;
	};
	// Five draws of about 24,000 indices: each is handed on as it is drawn.
	EXPECT_EQ(flushes(20000), 5u);
	// 600 indices in one draw: nothing before the frame's end.
	EXPECT_EQ(flushes(100), 0u);
	// 1,000 draws of 6 indices, kept apart by blend states: one part after the first 4,096 indices.
	const uint64 before = context->flushes();
	for (int k = 0; k < 1000; ++k)
	{
		sprite->setBlendState(BlendState{ true, BlendValue::SrcAlpha, k % 2 ? BlendValue::One : BlendValue::InvSrcAlpha,
			BlendValue::OpAdd });
		sprite->drawRect(static_cast<float>(k % 150), 10, static_cast<float>(k % 150) + 4, 14, Color(200, 100, 50));
	}
	const Image image = frame();
	EXPECT_EQ(context->flushes() - before, 1u);
	EXPECT_NE(at(image, 2, 12), Background);
}

TEST_F(SpritePixels, OnScreenMessages)
{
	CScreen* screen = dynamic_cast<CScreen*>(OrvexEngine::GetScreen());
	ASSERT_NE(screen, nullptr);
	screen->println(u"first line");
	screen->println(u"二行目");
	screen->print(u"unfinished 123");
	screen->draw(true, static_cast<int32>(W), static_cast<int32>(H));
	const Image image = frame();
	// White text over its black shadow, one pixel down and right.
	size_t white = 0, black = 0;
	for (uint32 i = 0; i < W * H; ++i)
	{
		const Color c = image.data()[i];
		white += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
		black += (c.r < 8 && c.g < 8 && c.b < 8) ? 1 : 0;
	}
	EXPECT_GT(white, 100u);
	EXPECT_GT(black, 20u);
	EXPECT_EQ(at(image, 5, 5), Background);
	expectGolden(image, "screen");
}

TEST_F(SpritePixels, StencilMasksLaterShapes)
{
	// Write 1 where a circle is drawn, then draw a rectangle only where the stencil holds 1.
	sprite->setStencilValue(1);
	sprite->setStencilState(StencilState{ true, true, StencilOp::Replace, Comparison::Always });
	sprite->drawCircle(80, 60, 40, Color(0, 0, 255)); // a fan, through "ShapeStencil"
	sprite->setStencilState(StencilState{ true, true, StencilOp::Keep, Comparison::Equal });
	sprite->drawRect(0, 0, 160, 60, Color(255, 255, 0));
	sprite->setStencilState(StencilState{});
	sprite->drawRect(0, 110, 160, 120, Color(255, 0, 0));
	const Image image = frame();
	EXPECT_EQ(at(image, 80, 40), Color(255, 255, 0, 255)); // inside the circle, upper half
	EXPECT_EQ(at(image, 80, 80), Color(0, 0, 255, 255)); // inside the circle, lower half
	EXPECT_EQ(at(image, 10, 10), Background); // the rectangle outside the circle is masked
	EXPECT_EQ(at(image, 10, 115), Color(255, 0, 0, 255)); // stencil off again
	expectGolden(image, "stencil");
}

TEST_F(SpritePixels, TextUnderTheStencilLooksLikeTextWithoutIt)
{
	const Font font(14, Typeface::Bold);
	const auto drawText = [&] { font.draw(u"Hue Duel 文字", Vec2(4, 30), Color(255, 200, 40)); };
	drawText();
	const Image plain = frame();
	graphics->clear();
	sprite->setStencilState(StencilState{ true, true, StencilOp::Keep, Comparison::Always });
	drawText(); // glyphs through "SpriteStencil"
	sprite->setStencilState(StencilState{});
	const Image stencilled = frame();
	size_t inked = 0, differing = 0;
	for (uint32 i = 0; i < W * H; ++i)
	{
		const Color a = plain.data()[i], b = stencilled.data()[i];
		inked += a != Background ? 1 : 0;
		differing += (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) ? 1 : 0;
	}
	EXPECT_GT(inked, 200u);
	EXPECT_EQ(differing, 0u);
}

TEST_F(SpritePixels, RegroupedKindsLookAsDrawnOneByOne)
{
	// Shapes, small circles, a texture and text, partly over one another and translucent, so
	// that any draw moved across another on the same pixels would change the picture.
	const Texture checker = Checker();
	const Font font(10, Typeface::Default);
	const auto scene = [&](const bool oneByOne) {
		for (int k = 0; k < 60; ++k)
		{
			if (oneByOne)
			{
				// The stencil is off: its reference value changes nothing on screen, but no
				// draw can join another across it.
				sprite->setStencilValue(static_cast<uint8>(1 + k % 2));
			}
			const float x = static_cast<float>((k * 29) % 140), y = static_cast<float>((k * 17) % 100);
			const Color color(static_cast<uint8>(k * 40), static_cast<uint8>(255 - k * 4), 120, 170);
			switch (k % 4)
			{
			case 0: sprite->drawRect(x, y, x + 18, y + 12, color); break;
			case 1: sprite->drawCircle(x + 6, y + 6, 6, color); break;
			case 2: sprite->drawTextureRegion(ForBatch(checker), x, y, x + 12, y + 12, 0, 0, 1, 1, color); break;
			default: font.draw(u"Ab", Vec2(x, y), color); break;
			}
		}
	};
	// The picture, and the draw calls the 2D flush made.
	const auto shot = [&](uint64& draws) {
		platform::gpu::Context* context = graphics->getContext();
		const uint64 before = context->drawCalls();
		graphics->render();
		draws = context->drawCalls() - before;
		graphics->requestScreenshot(Optional<String>(String()));
		graphics->present();
		const Image image = graphics->getScreenshot();
		graphics->clear();
		return image;
	};
	uint64 referenceDraws = 0, regroupedDraws = 0;
	scene(true);
	const Image reference = shot(referenceDraws);
	scene(false);
	const Image regrouped = shot(regroupedDraws);

	EXPECT_EQ(referenceDraws, 60u);
	EXPECT_LT(regroupedDraws, 30u);
	size_t inked = 0, differing = 0;
	for (uint32 i = 0; i < W * H; ++i)
	{
		inked += reference.data()[i] != Background ? 1 : 0;
		differing += reference.data()[i] != regrouped.data()[i] ? 1 : 0;
	}
	EXPECT_GT(inked, 3000u);
	EXPECT_EQ(differing, 0u);
}
