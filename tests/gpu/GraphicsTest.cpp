// The graphics component on llvmpipe: the named targets and their clear colours, resizes, the
// light-accumulation scale, display modes, the state caches and screenshots.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include "GraphicsFixture.hpp"
#include <regex>
#include "engine/api/Graphics.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/graphics/Graphics.hpp"
#include "engine/graphics/Sprite.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/gpu/GLFormats.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace orx::test
{
	namespace gpu = platform::gpu;

	TEST_F(GraphicsFixture, EachNamedTargetReadsBackItsClearColour)
	{
		graphics->clear();
		// The alpha of "Finalized" is not the clear colour's own alpha: it is expected to hold the
		// square root of the colour's grey value.
		const float luma = static_cast<float>(std::sqrt(ColorF(Color(11, 22, 33)).grayscale()));
		struct Case
		{
			const char16_t* name;
			std::array<float, 4> colour;
			// Room for rounding in the stored format. Half a step of an 8-bit channel is 1/510,
			// about 0.00196, and 0.5 falls between 511 and 512 of 1023 in a ten-bit one.
			float tolerance;
		};
		const Case cases[] = {
			{ u"G-Buffer.Albedo", { 0, 0, 0, 0 }, 0.002f },
			{ u"G-Buffer.Depth", { 0, 0, 0, 0 }, 0 },
			{ u"G-Buffer.Normal", { 0.5f, 0.5f, 0.5f, 0 }, 1.0f / 1023 },
			{ u"LightAccumulation", { 0, 0, 0, 0 }, 0.001f },
			{ u"Finalized", { 11 / 255.f, 22 / 255.f, 33 / 255.f, luma }, 0.002f },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
			const auto got = firstPixel(c.name);
			for (int k = 0; k < 4; ++k)
			{
				EXPECT_NEAR(got[k], c.colour[k], c.tolerance) << "channel " << k;
			}
		}
		// "Main" is multisampled when the device allows it: read through a resolved capture.
		ASSERT_TRUE(graphics->swapChain().captureScreen());
		// captureScreen() fills the image that getScreenshot() hands out, so the capture has to
		// come first.
		const Image& capture = graphics->getScreenshot();
		ASSERT_EQ(capture.width(), 64u);
		EXPECT_EQ(capture.data()[0], Color(11, 22, 33, 255));
		// Index 3071 is the corner opposite pixel 0, so a picture filled only in part would show
		// here.
		EXPECT_EQ(capture.data()[64 * 48 - 1], Color(11, 22, 33, 255));
	}

	// The default driver here is llvmpipe: a machine without a GPU driver, which gets the WARP
	// device, its warning and one sample.
	TEST_F(GraphicsFixture, TheDefaultSoftwareRasterizerIsTheWarpDevice)
	{
		EXPECT_FALSE(graphics->d3d11Device().isHardware());
		// The box was recorded while SetUp started the graphics. The configuration asked for
		// "Hardware", so the warning tells of a fallback and not of a choice.
		ASSERT_EQ(Boxes().size(), 1u);
		EXPECT_EQ(Boxes()[0].first,
			u"GPU が Direct3D 11 に対応していないため、WARP ドライバーでグラフィックスを処理します。アプリケーションの動作が遅くなる場合があります。");
		EXPECT_EQ(Boxes()[0].second, u"初期化エラー");
		EXPECT_EQ(graphics->sampleDesc().count, 1u);
	}

	// A driver that is not a software rasterizer keeps the hardware device and its 4 samples.
	class GpuDriverGraphics : public GraphicsFixture
	{
	protected:
		// Set before the graphics start, because the kind of device and its sample count are
		// settled during init().
		void beforeInit() override { gpu::SetRendererTakenForHardware(true); }

		void TearDown() override
		{
			GraphicsFixture::TearDown();
			// The setting is global to the process and would reach later tests. It is taken back
			// only after the engine has shut down, so the whole life of the device sees one
			// answer.
			gpu::SetRendererTakenForHardware(false);
		}
	};

	TEST_F(GpuDriverGraphics, KeepsTheHardwareDeviceWithoutABoxAndMultisamples)
	{
		EXPECT_TRUE(graphics->d3d11Device().isHardware());
		EXPECT_TRUE(Boxes().empty());
		EXPECT_EQ(graphics->sampleDesc().count, 4u) << "llvmpipe offers 4 samples";
	}

	// With no limit set, the device kind decides: 4 samples for hardware, 1 otherwise. A set limit
	// replaces both answers, and nullopt gives the decision back to the device kind.
	TEST(MultiSampleLimit, ByDeviceKindUnlessSet)
	{
		EXPECT_EQ(MultiSampleLimit(true), 4u);
		EXPECT_EQ(MultiSampleLimit(false), 1u);
		SetMultiSampleLimit(2);
		EXPECT_EQ(MultiSampleLimit(true), 2u);
		EXPECT_EQ(MultiSampleLimit(false), 2u);
		SetMultiSampleLimit(std::nullopt);
		EXPECT_EQ(MultiSampleLimit(false), 1u);
	}

	TEST_F(GraphicsFixture, RenderHooksRunWithTheirArgument)
	{
		std::vector<std::pair<int32, int32>> calls;
		// The first number of each pair tells which hook ran, the second is the argument stored
		// along with the hook, here 17 for phase 2.
		graphics->setRenderHook([&](int32 argument) { calls.emplace_back(2, argument); }, 2, 17);
		graphics->setRenderHook([&](int32 argument) { calls.emplace_back(4, argument); }, 4, 1);
		ASSERT_TRUE(graphics->render());
		ASSERT_TRUE(graphics->render());
		// Two renders give two calls of phase 2, each with the stored argument. The hook set for
		// phase 4 is not run by render(), so no pair starting with 4 appears.
		EXPECT_EQ(calls, (std::vector<std::pair<int32, int32>>{ { 2, 17 }, { 2, 17 } }));
		graphics->setRenderHook(nullptr, 2, 0);
		ASSERT_TRUE(graphics->render());
		EXPECT_EQ(calls.size(), 2u) << "an empty callable unsets the phase";
	}

	TEST_F(GraphicsFixture, ResizeRecreatesTargetsAndKeepsClearColours)
	{
		graphics->setClearColor(u"Main", ColorF(0.2, 0.4, 0.6, 1.0));
		// Set before the resize to show that the scale, like the clear colour, outlives the
		// targets it was applied to.
		ASSERT_TRUE(graphics->setLightAccumulationScale(25));
		ASSERT_TRUE(graphics->ResizeBuffer(40, 30));
		EXPECT_EQ(graphics->getRenderTargetSize(), Point(40, 30));
		for (const char16_t* name : { u"Main", u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal", u"Finalized" })
		{
			ASSERT_NE(graphics->renderTargets().target(name), nullptr);
			EXPECT_EQ(graphics->renderTargets().target(name)->size(), Point(40, 30));
		}
		// The scale is a share of the area: 25 percent halves each side, so 40 by 30 becomes 20 by
		// 15.
		EXPECT_EQ(graphics->renderTargets().target(u"LightAccumulation")->size(), Point(20, 15));
		EXPECT_EQ(graphics->renderTargets().depthStencil(u"G-Buffer")->size(), Point(40, 30));
		graphics->clear();
		ASSERT_TRUE(graphics->swapChain().captureScreen());
		EXPECT_EQ(graphics->getScreenshot().width(), 40u);
		// The colour set before the resize, in bytes: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
		EXPECT_EQ(graphics->getScreenshot().data()[0], Color(51, 102, 153, 255));
		// The same size again changes nothing.
		const D3D11RenderTarget* before = graphics->renderTargets().target(u"Main");
		EXPECT_TRUE(graphics->ResizeBuffer(40, 30));
		// Compares addresses, not contents: the call has to return early and keep the target
		// object it already had.
		EXPECT_EQ(graphics->renderTargets().target(u"Main"), before);
	}

	TEST_F(GraphicsFixture, AFailedResizeLeavesNoTargetsButFramesGoOn)
	{
		// A size of zero is refused only after the old targets have been released, so the lookup
		// below finds nothing.
		EXPECT_FALSE(graphics->ResizeBuffer(0, 0));
		EXPECT_EQ(graphics->renderTargets().target(u"Main"), nullptr);
		// Nothing below may touch a target that is not there.
		graphics->clear();
		graphics->drawGUI();
		EXPECT_TRUE(graphics->render());
		EXPECT_TRUE(graphics->present());
		// A later good size brings them back.
		EXPECT_TRUE(graphics->ResizeBuffer(32, 32));
		EXPECT_NE(graphics->renderTargets().target(u"Main"), nullptr);
	}

	TEST_F(GraphicsFixture, ScreenshotIsSavedByTheNextPresentOnce)
	{
		graphics->setClearColor(u"Main", ColorF(Color(200, 10, 90, 255)));
		graphics->clear();
		const String path = dir.dir() / "one.bmp";
		// This only notes the path. The file is written by the next present(), which is why the
		// clear and the request both come before it.
		graphics->requestScreenshot(path);
		ASSERT_TRUE(graphics->present());
		// Read back from the disk, so the check covers the written file and not just the captured
		// image.
		const Image saved(path);
		ASSERT_EQ(saved.width(), 64u);
		ASSERT_EQ(saved.height(), 48u);
		EXPECT_EQ(saved.data()[0], Color(200, 10, 90, 255));
		EXPECT_EQ(saved.data()[64 * 48 - 1], Color(200, 10, 90, 255));
		// The request is used once.
		std::filesystem::remove(dir.dir().nativeChild("one.bmp"));
		// The file was deleted just above, so if it exists after this present, the request was
		// still alive.
		ASSERT_TRUE(graphics->present());
		EXPECT_FALSE(std::filesystem::exists(dir.dir().nativeChild("one.bmp")));
	}

	// The screenshot is taken once the present has succeeded: a present that fails (here a GL
	// error raised at the swap) writes nothing and leaves the request for the next one.
	TEST_F(GraphicsFixture, AFailedPresentLeavesTheScreenshotPendingAndWritesNothing)
	{
		SDL_ShowWindow(window); // a hidden window is occluded and never swapped
		graphics->setClearColor(u"Main", ColorF(Color(30, 160, 70, 255)));
		graphics->clear();
		const String path = dir.dir() / "late.bmp";
		graphics->requestScreenshot(path);
		// A failing ASSERT leaves the test body early. The destructor unsets the global reader on
		// that path too, so later tests do not inherit the failing one.
		struct ReaderReset
		{
			~ReaderReset() { gpu::SwapChain::SetPresentedPictureReader(nullptr); }
		} reset;
		// The reader runs within present(), around the swap. glEnable with a value that names no
		// capability raises GL_INVALID_ENUM there, which present() then reports as its own
		// failure.
		gpu::SwapChain::SetPresentedPictureReader([](const std::vector<uint8_t>&, uint32_t, uint32_t) { glEnable(0xFFFF); });
		EXPECT_FALSE(graphics->present());
		EXPECT_FALSE(std::filesystem::exists(dir.dir().nativeChild("late.bmp")));
		gpu::SwapChain::SetPresentedPictureReader(nullptr);
		// Nothing is cleared or requested again between the two presents, so the file must come
		// from the request that was kept, and its colour from the picture already drawn.
		ASSERT_TRUE(graphics->present());
		const Image saved(path);
		ASSERT_EQ(saved.width(), 64u);
		EXPECT_EQ(saved.data()[0], Color(30, 160, 70, 255));
		EXPECT_EQ(saved.data()[64 * 48 - 1], Color(30, 160, 70, 255));
	}

	TEST_F(GraphicsFixture, StateCachesMakeOneObjectPerDescriptor)
	{
		// The caches here are the test's own, so their sizes count just the descriptors set below
		// and not those the graphics have used.
		D3D11BlendStateCache blend;
		blend.initStateCache(graphics->device(), graphics->getContext());
		const BlendState a{ true, BlendValue::SrcAlpha, BlendValue::InvSrcAlpha, BlendValue::OpAdd };
		const BlendState b{ true, BlendValue::One, BlendValue::One, BlendValue::OpAdd };
		blend.set(a);
		blend.set(a);
		EXPECT_EQ(blend.size(), 1u);
		blend.set(b);
		blend.set(a);
		blend.set(b);
		// Switching back and forth finds the two objects already made; a cache that remembered
		// only the last descriptor would have to make more.
		EXPECT_EQ(blend.size(), 2u);

		D3D11DepthStencilStateCache depth;
		depth.initStateCache(graphics->device(), graphics->getContext());
		depth.setDepth({ false, 0 });
		EXPECT_EQ(depth.size(), 1u) << "the first depth state always applies";
		depth.setStencil({ true, false, StencilOp::Replace, Comparison::Always });
		// Differs from the state before only in the second flag. One object from setDepth and one
		// for each stencil state make 3.
		depth.setStencil({ true, true, StencilOp::Replace, Comparison::Always });
		EXPECT_EQ(depth.size(), 3u) << "the second flag makes its own key";

		D3D11SamplerStateCache samplers;
		samplers.initStateCache(graphics->device(), graphics->getContext());
		samplers.setPS(0, { 0, TextureAddress::Clamp, TextureFilter::MinMagMipPoint });
		samplers.setPS(1, { 0, TextureAddress::Clamp, TextureFilter::MinMagMipPoint });
		// The descriptor differs from the first two on purpose: if slot 4 were accepted, the cache
		// would grow to 2.
		samplers.setPS(4, { 4, TextureAddress::Wrap, TextureFilter::Anisotropic });
		EXPECT_EQ(samplers.size(), 1u) << "slot 4 is ignored, equal descriptors share one object";

		D3D11RasterizerStates rasterizer;
		ASSERT_TRUE(rasterizer.init(graphics->device(), graphics->getContext()));
		EXPECT_EQ(rasterizer.current(), 1u);
		// 0 and 5 lie just outside the accepted indices, whose upper end 4 is tried below. A bad
		// index leaves the current state as it was.
		for (const uint32 ignored : { 0u, 5u })
		{
			rasterizer.set(ignored);
			EXPECT_EQ(rasterizer.current(), 1u);
		}
		rasterizer.set(4);
		EXPECT_EQ(rasterizer.current(), 4u);
	}

	TEST_F(GraphicsFixture, InputLayoutsComeFromTheVertexShaders)
	{
		D3D11InputLayoutCache layouts;
		ASSERT_TRUE(layouts.init(graphics->device(), graphics->getContext()));
		for (const char16_t* name : { u"Sprite", u"Mesh", u"ScreenQuad" })
		{
			EXPECT_TRUE(layouts.has(name));
		}
		// A layout that does not feed the shader's inputs is refused.
		const gpu::InputElementDesc positionOnly[] = { { "POSITION", 0, gpu::Format::R32G32_Float, 0, 0 } };
		// The sprite shader reads more than a position, so this layout leaves inputs without data.
		// Creation fails, as it does for an unknown shader name, and neither attempt leaves an
		// entry called "Broken".
		EXPECT_FALSE(layouts.create(positionOnly, 1, u"Sprite", u"Broken"));
		EXPECT_FALSE(layouts.create(positionOnly, 1, u"NoSuchShader", u"Broken"));
		EXPECT_FALSE(layouts.has(u"Broken"));
	}

	TEST(ScaledSize, LightAccumulationSides)
	{
		struct Case { Point main; uint32 percent; Point expected; };
		// Each side is multiplied by the square root of the share: 25 percent gives 0.5, so 1280
		// by 600 becomes 640 by 300, and 1 percent gives 0.1. For 20 by 20 that would be 2, which
		// is raised to the smallest side, 4.
		const Case cases[] = {
			{ { 1280, 600 }, 100, { 1280, 600 } }, { { 1280, 600 }, 25, { 640, 300 } },
			{ { 100, 100 }, 1, { 10, 10 } }, { { 20, 20 }, 1, { 4, 4 } },
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(ScaledSize(c.main, c.percent), c.expected) << c.percent;
		}
	}

	TEST_F(GraphicsFixture, LightAccumulationScaleIsClamped)
	{
		ASSERT_TRUE(graphics->setLightAccumulationScale(0));
		// One percent takes a tenth of each side of 64 by 48. That is 6.4 by 4.8, and the
		// fractions are dropped.
		EXPECT_EQ(graphics->renderTargets().getScaledSize(), Point(6, 4)) << "0 is stored as 1";
		ASSERT_TRUE(graphics->setLightAccumulationScale(150));
		EXPECT_FALSE(graphics->renderTargets().isScaled()) << "150 is stored as 100";
		EXPECT_EQ(graphics->renderTargets().target(u"LightAccumulation")->size(), Point(64, 48));
	}

	TEST_F(GraphicsFixture, DisplayModeChoiceAndFullscreenSizes)
	{
		using Mode = gpu::ModeDesc;
		D3D11SwapChain& chain = graphics->swapChain();
		// The third and fourth numbers are the refresh rate as a fraction, 5994 / 100 being 59.94
		// Hz, and the last is the scaling. The rate is weighed before the scaling.
		chain.setDisplayModes({ Mode{ 1280, 720, 5994, 100, 28, 0, 2 }, Mode{ 1280, 720, 60, 1, 28, 0, 1 } });
		ASSERT_TRUE(chain.findDisplayMode(1280, 720));
		EXPECT_EQ(chain.findDisplayMode(1280, 720)->scaling, 1u) << "60 Hz centred beats 59.94 Hz stretched";
		EXPECT_FALSE(chain.findDisplayMode(800, 600));
		chain.setDisplayModes({ Mode{ 1280, 720, 60, 1, 28, 0, 0 }, Mode{ 1280, 720, 60, 1, 28, 0, 2 } });
		// At equal rates the scaling decides, and 2 is preferred to 0 although it comes later in
		// the list.
		EXPECT_EQ(chain.findDisplayMode(1280, 720)->scaling, 2u);

		chain.setDisplayModes({ Mode{ 800, 600, 60, 1 }, Mode{ 800, 600, 59, 1 }, Mode{ 1024, 768, 61, 1 },
			Mode{ 640, 480, 58, 1 }, Mode{ 640, 480, 62, 1 }, Mode{ 800, 600, 60, 1 } });
		// The list keeps its order. 61 Hz still counts while 58 and 62 Hz do not, and the 59 Hz
		// entry right after its 60 Hz twin adds nothing. The last 800 by 600 stays, so a repeated
		// size is kept when others lie between.
		EXPECT_EQ(chain.getFullscreenResolutions(), (std::vector<Point>{ { 800, 600 }, { 1024, 768 }, { 800, 600 } }));
		// The mode is looked up before anything is torn down, so a size that is not in the list
		// costs no target.
		EXPECT_FALSE(graphics->changeScreenMode(true, 1280, 600)) << "no such mode";
		EXPECT_NE(graphics->renderTargets().target(u"Main"), nullptr) << "and nothing was released";
	}

	class WarpGraphicsFixture : public GraphicsFixture
	{
	protected:
		std::string config() const override { return "[D3D11]\neDriverType = WARP\n"; }
	};

	TEST_F(WarpGraphicsFixture, WarpRunsWithoutMultisampling)
	{
		ASSERT_EQ(Boxes().size(), 1u);
		EXPECT_EQ(Boxes()[0].second, u"初期化エラー");
		// Only the mention of WARP is checked here, not the whole text.
		EXPECT_NE(Boxes()[0].first.find(u"WARP"), std::u16string::npos);
		EXPECT_EQ(graphics->sampleDesc().count, 1u);
		graphics->clear();
		ASSERT_TRUE(graphics->swapChain().captureScreen());
		EXPECT_EQ(graphics->getScreenshot().data()[0], Color(11, 22, 33, 255));
	}
}

namespace orx::test
{
	TEST_F(GraphicsFixture, BackgroundSetsMainAndFinalized)
	{
		struct Case { Color colour; ColorF finalized; };
		// The alpha of "Finalized" is 0 for opaque black, so it follows the brightness and not the
		// colour's alpha. Black and white are used because a square root leaves 0 and 1 unchanged,
		// which allows near exact comparisons.
		const Case cases[] = {
			{ Color(0, 0, 0, 255), ColorF(0, 0, 0, 0) },
			{ Color(255, 255, 255, 255), ColorF(1, 1, 1, 1) },
		};
		for (const Case& c : cases)
		{
			Graphics::SetBackground(c.colour);
			EXPECT_EQ(*graphics->renderTargets().clearColor(u"Main"), ColorF(c.colour));
			const ColorF finalized = *graphics->renderTargets().clearColor(u"Finalized");
			EXPECT_NEAR(finalized.a, c.finalized.a, 1e-9);
			EXPECT_EQ(finalized.r, c.finalized.r);
		}
	}

	TEST_F(GraphicsFixture, ScreenshotsAreNamedByLocalTimeAndSavedAsPNG)
	{
		const std::string path = platform::text::ToUTF8(Graphics::DefaultScreenshotPath());
		const std::string prefix = platform::text::ToUTF8(FileSystem::InitialPath()) + "/Screenshot/";
		// rfind with position 0 can match only at the very start, so this asks whether the path
		// begins with the prefix.
		ASSERT_EQ(path.rfind(prefix, 0), 0u) << path;
		// regex_match has to cover the whole rest of the path, so a further directory or a suffix
		// after .png would fail.
		EXPECT_TRUE(std::regex_match(path.substr(prefix.size()), std::regex(R"(\d{8}-\d{6}-\d{3}\.png)"))) << path;

		Graphics::SetBackground(Color(30, 60, 90));
		graphics->clear();
		// The test makes no Screenshot directory itself. As with the request above, the file
		// appears only with the present that follows.
		Graphics::SaveScreenshot(dir.dir() / "Screenshot/shot.png");
		ASSERT_TRUE(graphics->present());
		const Image saved(dir.dir() / "Screenshot/shot.png");
		ASSERT_EQ(saved.width(), 64u);
		EXPECT_EQ(saved.data()[0], Color(30, 60, 90, 255));
	}
}

namespace orx::test
{
	// The hardware path's 4 samples on the WARP device.
	class MultisampledGraphics : public GraphicsFixture
	{
	protected:
		// The limit has to be in place before init() picks the sample count; on this device it
		// would otherwise be 1.
		void beforeInit() override { SetMultiSampleLimit(4); }

		void TearDown() override
		{
			GraphicsFixture::TearDown();
			// The limit is global, so it is lifted again for the tests that follow, after the
			// engine is gone.
			SetMultiSampleLimit(std::nullopt);
		}
	};

	TEST_F(MultisampledGraphics, CapturedPixelsAreOpaque)
	{
		// With a single sample there would be nothing to resolve, and the test would pass without
		// having tried it.
		ASSERT_GT(graphics->sampleDesc().count, 1u) << "the capture resolves a multisampled buffer";
		// An alpha of 0.25 is cleared into the buffer, yet the capture must report 255. The green
		// of 0.5 is 127.5 of 255 and is expected as 128.
		graphics->setClearColor(u"Main", ColorF(1.0, 0.5, 0.0, 0.25));
		graphics->clear();
		ASSERT_TRUE(graphics->swapChain().captureScreen());
		const Image& capture = graphics->getScreenshot();
		size_t wrong = 0;
		for (size_t i = 0; i < static_cast<size_t>(capture.width()) * capture.height(); ++i)
		{
			// Counts the mismatches, so a bad capture gives one failure with a number instead of
			// one for each pixel.
			wrong += capture.data()[i] != Color(255, 128, 0, 255);
		}
		EXPECT_EQ(wrong, 0u);
	}
}

namespace orx::test
{
	namespace
	{
		// Static for the same reason as Boxes(): the recorder captures nothing and reaches the
		// lines through this function.
		std::vector<std::u16string>& LoggedLines()
		{
			static std::vector<std::u16string> lines;
			return lines;
		}
	}

	// The sprite batch starts only with its circle texture: a file that is missing or no picture
	// gives the failure line and false.
	TEST_F(GraphicsFixture, SpritesStartOnlyWithTheirCircleTexture)
	{
		// Read from the source tree, since the loop deletes the copy in the working directory
		// before each case.
		const std::string shipped = [] {
			std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/resources/engine/assets/circle.png", std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(in), {});
		}();
		ASSERT_FALSE(shipped.empty());
		struct Case
		{
			const char* name;
			// nullopt means that no file is written at all, which differs from a file whose
			// contents are no picture.
			std::optional<std::string> file;
			bool started;
		};
		const Case cases[] = {
			{ "missing", std::nullopt, false },
			{ "not a picture", std::string("not a png"), false },
			{ "the shipped one", shipped, true },
		};
		OrvexEngine::GetLogger()->open();
		platform::debug::SetDebugOutputRecorder([](const std::u16string& text) { LoggedLines().push_back(text); });
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Removes the shipped copy in the first case and the previous case's file later.
			// Removing a file that is not there is no error.
			std::filesystem::remove("engine/assets/circle.png");
			if (c.file)
			{
				dir.dir().writeBytes("engine/assets/circle.png", *c.file);
			}
			// Lines left by the previous case would otherwise count as this one's failure line.
			LoggedLines().clear();
			CD3D11Sprite sprite;
			EXPECT_EQ(sprite.init(graphics->device(), graphics->getContext()), c.started);
			const bool logged = std::any_of(LoggedLines().begin(), LoggedLines().end(), [](const std::u16string& line) {
				// Searched as a part of the line, so whatever the logger puts around the message
				// does not matter.
				return line.find(u"円テクスチャが見つかりませんでした。") != std::u16string::npos;
			});
			EXPECT_EQ(logged, !c.started);
		}
		platform::debug::SetDebugOutputRecorder(nullptr);
	}

	// A window that no GL context can be made on: neither the hardware device nor the software one
	// starts, and the start-up fails with the box that says so (and no WARP warning).
	TEST(GraphicsStart, WithNoDeviceAtAllTellsThatDirect3D11IsNotSupported)
	{
		// Static so that the recorder below can use it without a capture; it is emptied for each
		// driver.
		static std::vector<std::pair<std::u16string, std::u16string>> boxes;
		for (const char* driver : { "Hardware", "WARP" })
		{
			SCOPED_TRACE(driver);
			WorkingDir dir;
			ASSERT_TRUE(dir.entered());
			std::filesystem::create_directories("engine");
			dir.dir().writeBytes("engine/config.ini", std::string("[D3D11]\neDriverType = ") + driver + "\n");
			boxes.clear();
			platform::window::SetMessageBoxRecorder([](const std::u16string& text, const std::u16string& caption) {
				boxes.emplace_back(text, caption);
			});
			ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
			gpu::SetContextAttributes();
			// Made without SDL_WINDOW_OPENGL, which is what keeps a GL context from being made on
			// it.
			SDL_Window* window = SDL_CreateWindow("no GL", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
			ASSERT_NE(window, nullptr);
			{
				// The inner block ends the engine's life before its window is destroyed and SDL is
				// shut down, the order the fixture's TearDown keeps too.
				OrvexEngine engine;
				ASSERT_TRUE(OrvexEngine::GetConfig()->load());
				EXPECT_FALSE(OrvexEngine::GetGraphics()->init(window, { 64, 48 }, true));
			}
			SDL_DestroyWindow(window);
			SDL_Quit();
			platform::window::SetMessageBoxRecorder(nullptr);
			// Exactly one box: if the fallback warning had been shown before the final error,
			// there would be two.
			ASSERT_EQ(boxes.size(), 1u);
			EXPECT_EQ(boxes[0].first, u"コンピューターが Direct3D 11 に対応していません");
			EXPECT_EQ(boxes[0].second, u"初期化エラー");
		}
	}
}
