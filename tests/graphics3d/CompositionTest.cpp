// Frame composition with the scene: which passes a frame runs, the render hooks and their order,
// and the 2D batch on top.
#include <cstring>
#include <functional>
#include <vector>
#include "SceneFixture.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/base/Rect.hpp"

namespace orx::test
{
	namespace
	{
		const Color MainClear(26, 26, 38, 255);
		const Color FinalizedClear(200, 40, 40, 255);

		bool Near(const Color& a, const Color& b)
		{
			return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
		}
	}

	class Composition : public SceneFixture
	{
	protected:
		void SetUp() override
		{
			SceneFixture::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			// A "Finalized" that differs from "Main" shows whether the 3D path ran.
			graphics->setClearColor(u"Finalized", ColorF(FinalizedClear));
			graphics->clear();
		}
	};

	TEST_F(Composition, TwoDimensionalOnlyFrameSkipsEveryScenePass)
	{
		Rect(10, 10, 20, 20).draw(Color(0, 255, 0, 255));
		const Image picture = frame();
		EXPECT_TRUE(Near(picture.data()[0], MainClear)) << "no FXAA copy of Finalized";
		EXPECT_EQ(picture.data()[20 * Width + 20], Color(0, 255, 0, 255));
	}

	TEST_F(Composition, HooksRunInPhaseOrderWithTheirArgumentsAndForceThe3DPath)
	{
		std::vector<int32> calls;
		for (int32 phase = 3; phase >= 0; --phase)
		{
			graphics->setRenderHook([&calls, phase](const int32 argument) { calls.push_back(phase * 100 + argument); }, phase,
				phase + 7);
		}
		const Image picture = frame();
		EXPECT_EQ(calls, (std::vector<int32>{ 7, 108, 209, 310 }));
		EXPECT_TRUE(Near(picture.data()[0], FinalizedClear)) << "FXAA copied Finalized into Main";
	}

	TEST_F(Composition, OnlyAPhaseTwoHookStillRunsFXAA)
	{
		int32 seen = -1;
		graphics->setRenderHook([&seen](const int32 argument) { seen = argument; }, 2, 42);
		const Image picture = frame();
		EXPECT_EQ(seen, 42);
		EXPECT_TRUE(Near(picture.data()[0], FinalizedClear));
		// Unset again: the frame is 2D only once more.
		graphics->setRenderHook(RenderHook(), 2, 0);
		seen = -1;
		const Image after = frame();
		EXPECT_EQ(seen, -1);
		EXPECT_TRUE(Near(after.data()[0], MainClear));
	}

	TEST_F(Composition, HookPhaseOutsideZeroToThreeIsIgnored)
	{
		bool called = false;
		for (const int32 phase : { -1, 4 })
		{
			graphics->setRenderHook([&called](int32) { called = true; }, phase, 0);
		}
		const Image picture = frame();
		EXPECT_FALSE(called);
		EXPECT_TRUE(Near(picture.data()[0], MainClear)) << "no hook set, so no 3D path";
	}

	TEST_F(Composition, ForwardOnlyFrameDrawsOverTheFinalizedClearColour)
	{
		Sphere(Vec3(0, 1, 0), 2).draw(ColorF(0.2, 0.9, 0.2, 1), Renderer(defaultForwardRendererState()));
		EXPECT_FALSE(scene->hasDeferredDraws());
		const Image picture = frame();
		EXPECT_TRUE(Near(picture.data()[0], FinalizedClear));
		const Color centre = picture.data()[(Height / 2) * Width + Width / 2];
		EXPECT_GT(centre.g, 150);
		EXPECT_LT(centre.r, 100);
	}
}

namespace orx::test
{
	TEST_F(Composition, ForwardAndDeferredMeshesHideEachOtherByDepth)
	{
		scene->setAmbientLight(ColorF(1, 1, 1, 1));
		const Renderer forward(defaultForwardRendererState());
		struct Case
		{
			const char* name;
			double sphereZ; // the deferred red box spans z -1..1 at the centre of the picture
			bool sphereSeen;
		};
		for (const Case c : { Case{ "forward sphere behind", 6, false }, Case{ "forward sphere in front", -6, true } })
		{
			SCOPED_TRACE(c.name);
			Box(Vec3(0, 1, 0), 2).draw(ColorF(0.9, 0.1, 0.1, 1), none);
			// On the ray from the default eye (0, 4, -16) through the focus (0, 1, 0).
			Sphere(Vec3(0, 4 - 3 * (c.sphereZ + 16) / 16, c.sphereZ), 0.5).draw(ColorF(0.1, 0.9, 0.1, 1), forward);
			const Image picture = frame();
			const Color centre = picture.data()[(Height / 2) * Width + Width / 2];
			EXPECT_EQ(centre.g > centre.r, c.sphereSeen) << int(centre.r) << ", " << int(centre.g);
		}
	}

	// After FXAA the G-Buffer's depth still holds the scene's: a hook there draws more meshes into
	// "Main" tested against it.
	TEST_F(Composition, APhaseTwoHookDrawsAgainstTheScenesDepth)
	{
		ASSERT_EQ(graphics->sampleDesc().count, 1u) << "FXAA marks its edges beside a single-sampled Main";
		ASSERT_NE(scene->fxaaQuality(), 0);
		scene->setAmbientLight(ColorF(1, 1, 1, 1));
		const Renderer forward(defaultForwardRendererState());
		struct Case
		{
			const char* name;
			double sphereZ; // the deferred red box spans z -1..1 at the centre of the picture
			bool sphereSeen;
		};
		for (const Case c : { Case{ "sphere behind the box", 6, false }, Case{ "sphere in front of the box", -6, true } })
		{
			SCOPED_TRACE(c.name);
			graphics->setRenderHook(
				[&](int32) {
					// On the ray from the default eye (0, 4, -16) through the focus (0, 1, 0).
					Sphere(Vec3(0, 4 - 3 * (c.sphereZ + 16) / 16, c.sphereZ), 0.5).draw(ColorF(0.1, 0.9, 0.1, 1), forward);
					graphics->renderTargets().setRenderTargets(u"Main", u"", u"", u"G-Buffer");
					scene->drawForward();
				},
				2, 0);
			Box(Vec3(0, 1, 0), 2).draw(ColorF(0.9, 0.1, 0.1, 1), none);
			const Image picture = frame();
			const Color centre = picture.data()[(Height / 2) * Width + Width / 2];
			EXPECT_EQ(centre.g > centre.r, c.sphereSeen) << int(centre.r) << ", " << int(centre.g);
			const Color corner = picture.data()[0];
			EXPECT_TRUE(Near(corner, FinalizedClear)) << "nothing drawn off the box and the sphere";
		}
	}

	TEST_F(Composition, ScaledLightAccumulationStillLightsTheScene)
	{
		ASSERT_TRUE(graphics->setLightAccumulationScale(50));
		scene->setAmbientLight(ColorF(0.5, 0.5, 0.5, 1));
		Box(Vec3(0, 1, 0), 4).draw(ColorF(0.2, 0.4, 0.8, 1), none);
		const Image picture = frame();
		const Color centre = picture.data()[(Height / 2) * Width + Width / 2];
		EXPECT_NEAR(centre.b, 102, 6) << "albedo 0.8 times ambient 0.5";
		EXPECT_NEAR(centre.g, 51, 6);
	}
}

namespace orx::test
{
	// The clears of a frame are done only as the passes need them, and not at all for the targets
	// a pass writes whole. After a frame that left something in every target, each kind of frame
	// shows what it shows with every clear done at once, and a hook reading a target before the
	// pass that writes it finds the clear colour.
	TEST_F(Composition, FramesShowWhatTheyShowWithEveryClearDoneAtOnce)
	{
		scene->setAmbientLight(ColorF(1, 1, 1, 1));
		const Renderer forward(defaultForwardRendererState());
		const auto everything = [&] {
			Box(Vec3(0, 1, 0), 40).draw(ColorF(0.9, 0.5, 0.1, 1), none);
			Box(Vec3(0, 1, 0), 30).draw(ColorF(0.1, 0.5, 0.9, 1), forward);
			Rect(0, 0, Width, Height).draw(Color(90, 200, 30, 255));
		};
		struct Case
		{
			const char* name;
			std::function<void()> draw;
			Color corner; // the clear colour that the top-left pixel shows
		};
		const Case cases[] = {
			{ "deferred", [] { Sphere(Vec3(0, 1, 0), 2).draw(ColorF(0.2, 0.9, 0.2, 1), none); }, FinalizedClear },
			{ "forward only", [&] { Sphere(Vec3(0, 1, 0), 2).draw(ColorF(0.2, 0.9, 0.2, 1), forward); }, FinalizedClear },
			{ "2D only", [] { Rect(10, 10, 20, 20).draw(Color(0, 255, 0, 255)); }, MainClear },
			{ "nothing", [] {}, MainClear },
		};
		const auto pixels = [&](const char16_t* name) {
			return ReadTexture(*graphics->device(), *graphics->getContext(), graphics->renderTargets().target(name)->texture());
		};
		// Whether a target holds what a new one of its size and format holds once cleared to its colour.
		const auto cleared = [&](const char16_t* name) {
			const D3D11RenderTarget* target = graphics->renderTargets().target(name);
			D3D11RenderTarget fresh;
			EXPECT_TRUE(fresh.create(graphics->device(), target->size(), target->format()));
			fresh.clear(graphics->getContext(), *graphics->renderTargets().clearColor(name));
			return pixels(name) == ReadTexture(*graphics->device(), *graphics->getContext(), fresh.texture());
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			Image pictures[2];
			for (int allAtOnce = 0; allAtOnce < 2; ++allAtOnce)
			{
				everything();
				frame();
				if (allAtOnce)
				{
					for (const char16_t* name : { u"Main", u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal",
							 u"LightAccumulation", u"Finalized" })
					{
						pixels(name);
					}
				}
				c.draw();
				pictures[allAtOnce] = frame();
			}
			ASSERT_EQ(pictures[0].width(), pictures[1].width());
			EXPECT_EQ(std::memcmp(pictures[0].data(), pictures[1].data(), pictures[0].width() * pictures[0].height() * 4), 0);
			EXPECT_TRUE(Near(pictures[0].data()[0], c.corner));
		}
		{
			SCOPED_TRACE("hooks before the light pass and before FXAA");
			everything();
			frame();
			bool lightCleared = false;
			bool mainCleared = false;
			graphics->setRenderHook([&](int32) { lightCleared = cleared(u"LightAccumulation"); }, 0, 0);
			graphics->setRenderHook([&](int32) { mainCleared = cleared(u"Main"); }, 1, 0);
			frame();
			EXPECT_TRUE(lightCleared);
			EXPECT_TRUE(mainCleared);
		}
	}
}

namespace orx::test
{
	// The hardware device's path: "Main" and its depth with four samples a pixel.
	class FourSampleComposition : public Composition
	{
	protected:
		void beforeInit() override { gpu::SetRendererTakenForHardware(true); }

		void TearDown() override
		{
			Composition::TearDown();
			gpu::SetRendererTakenForHardware(false);
		}
	};

	// FXAA writes the whole of a multisampled "Main" too, whose clear is dropped for it: after a
	// frame that left a colour of its own in every target, each kind of frame is, pixel for
	// pixel, the frame it is after an empty one, and nothing of that colour is left.
	TEST_F(FourSampleComposition, AFrameAfterAFullOneShowsNoStalePixel)
	{
		ASSERT_TRUE(graphics->d3d11Device().isHardware());
		ASSERT_EQ(graphics->sampleDesc().count, 4u);
		scene->setAmbientLight(ColorF(1, 1, 1, 1));
		const Renderer forward(defaultForwardRendererState());
		const Color stale(250, 0, 250, 255);
		const auto everything = [&] {
			Box(Vec3(0, 1, 0), 40).draw(ColorF(0.9, 0.5, 0.1, 1), none);
			Box(Vec3(0, 1, 0), 30).draw(ColorF(0.1, 0.5, 0.9, 1), forward);
			Rect(0, 0, Width, Height).draw(stale);
		};
		struct Case
		{
			const char* name;
			std::function<void()> draw;
		};
		const Case cases[] = {
			{ "deferred", [] { Sphere(Vec3(0, 1, 0), 2).draw(ColorF(0.2, 0.9, 0.2, 1), none); } },
			{ "forward only", [&] { Sphere(Vec3(0, 1, 0), 2).draw(ColorF(0.2, 0.9, 0.2, 1), forward); } },
			{ "a hook alone", [&] { graphics->setRenderHook([](int32) {}, 2, 0); } },
			{ "2D only", [] { Rect(10, 10, 20, 20).draw(Color(0, 255, 0, 255)); } },
			{ "nothing", [] {} },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			frame();
			c.draw();
			const Image afterEmpty = frame();
			everything();
			frame();
			c.draw();
			const Image afterFull = frame();
			graphics->setRenderHook(RenderHook(), 2, 0);
			ASSERT_EQ(afterFull.width(), static_cast<uint32>(Width));
			ASSERT_EQ(afterEmpty.width(), afterFull.width());
			size_t differing = 0;
			size_t staleLeft = 0;
			for (size_t i = 0; i < size_t(Width) * Height; ++i)
			{
				differing += std::memcmp(&afterEmpty.data()[i], &afterFull.data()[i], sizeof(Color)) != 0;
				staleLeft += Near(afterFull.data()[i], stale);
			}
			EXPECT_EQ(differing, 0u);
			EXPECT_EQ(staleLeft, 0u);
		}
	}
}
