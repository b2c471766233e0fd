// FXAA on a single-sampled "Main", where the filter runs only on the pixels its edge test marks
// in a depth buffer of its own: the picture must be, byte for byte, the one the filter gives
// when it runs on every pixel.
#include <cstring>
#include <string>
#include "SceneFixture.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/api/Texture.hpp"
#include "image/ImageTestSupport.hpp"

namespace orx::test
{
	namespace
	{
		class SingleSampleScene : public SceneFixture
		{
		protected:
			// The software device, which draws "Main" with one sample a pixel.
			std::string config() const override { return "[D3D11]\neDriverType = WARP\n"; }
		};

		size_t DifferingPixels(const Image& a, const Image& b)
		{
			if (a.width() != b.width() || a.height() != b.height())
			{
				return SIZE_MAX;
			}
			size_t differing = 0;
			for (size_t i = 0; i < size_t(a.width()) * a.height(); ++i)
			{
				differing += std::memcmp(&a.data()[i], &b.data()[i], sizeof(Color)) != 0;
			}
			return differing;
		}
	}

	TEST_F(SingleSampleScene, TheFilterOnMarkedPixelsGivesTheFilterOnEveryPixel)
	{
		ASSERT_EQ(graphics->sampleDesc().count, 1u);
		// Edges inside the texture as well as around the shapes.
		const Texture texture(Checker(32, 4, Color(20, 30, 90, 255), Color(250, 240, 170, 255)), true);
		Scene3D::SetCamera(Camera{ { 0, 3, -6 }, { 0, 0, 0 }, { 0, 1, 0 }, 45, 0.1, 100 });
		scene->setAmbientLight(ColorF(0.2, 0.2, 0.2, 1));
		Scene3D::SetLight(0, Light::Point(ColorF(4, 3.5, 3, 1), Vec3(2, 3, -3), Vec3(1, 0, 0.02)));
		Scene3D::SetLight(1, Light::Point(ColorF(0.3, 0.4, 1.0, 1), Vec3(-3, 1, -2), Vec3(1, 0.1, 0)));
		D3D11RenderTargetManager& targets = graphics->renderTargets();
		const auto filterAlone = [&](const int32 level) {
			// From the picture the frame composed, with no depth buffer beside "Main".
			scene->setFXAAQuality(level);
			targets.setRenderTargets(u"Main", u"", u"", u"");
			targets.setShaderResources(u"Finalized", u"");
			scene->applyFXAA();
			EXPECT_TRUE(graphics->swapChain().captureScreen());
			return graphics->getScreenshot();
		};
		for (int32 level = 1; level <= 3; ++level)
		{
			SCOPED_TRACE("level " + std::to_string(level));
			scene->setFXAAQuality(level);
			Box(Vec3(-1.2, 0, 0), Vec3(1.5, 1.5, 1.5), Quaternion(0, 0.2588190451, 0, 0.9659258263)).draw(texture, ColorF(1, 1, 1, 1), none);
			Sphere(Vec3(1.2, 0, 0), 0.8).draw(ColorF(0.2, 0.6, 0.9, 1), none);
			graphics->render();
			ASSERT_TRUE(graphics->swapChain().captureScreen());
			const Image marked = graphics->getScreenshot();
			const Image everywhere = filterAlone(level);
			const Image unfiltered = filterAlone(0);
			EXPECT_EQ(DifferingPixels(marked, everywhere), 0u);
			// The filter did change the edges, so marks that missed them would show.
			EXPECT_GT(DifferingPixels(marked, unfiltered), 50u);
			graphics->clear();
		}
	}
}
