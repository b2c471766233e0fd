// FXAA on a single-sampled "Main", where the filter runs only on the pixels its edge test marks
// in a depth buffer of its own: the picture must be, byte for byte, the one the filter gives
// when it runs on every pixel.
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "SceneFixture.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/api/Texture.hpp"
#include "engine/platform/gpu/GLFormats.hpp"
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

		// As wide as a game's screen, where a tap's coordinate carries the most rounding.
		class WideSingleSampleScene : public SingleSampleScene
		{
		protected:
			static constexpr int32 Wide = 1280;
			static constexpr int32 Rows = 16;
			Point windowSize() const override { return { Wide, Rows }; }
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

	TEST_F(WideSingleSampleScene, PixelsTheFilterLeavesAreTheComposedTexelsWhole)
	{
		// Colour noise of nearly one luma in "Finalized": the edge test marks no pixel, so "Main"
		// must hold every texel as it is, filter or not. Neighbouring texels differ widely, so a
		// tap taken off a texel's centre or through a filter tips some of them to the next level;
		// no value lies near the middle between two levels, where roundings could differ.
		ASSERT_EQ(graphics->sampleDesc().count, 1u);
		D3D11RenderTargetManager& targets = graphics->renderTargets();
		const std::shared_ptr<gpu::Texture2D> finalized = targets.target(u"Finalized")->texture();
		std::mt19937 random(11);
		std::uniform_real_distribution<float> unit(0.0f, 0.6f);
		const auto channel = [&] {
			for (;;)
			{
				const uint16_t h = gpu::FloatToHalf(unit(random));
				const double level = detail::HalfToFloat(h) * 255.0;
				if (std::abs(level - std::floor(level) - 0.5) > 1e-3)
				{
					return h;
				}
			}
		};
		std::vector<uint16_t> texels(size_t(Wide) * Rows * 4);
		for (size_t i = 0; i < texels.size(); i += 4)
		{
			float luma = 0;
			do
			{
				luma = 0;
				for (size_t k = 0; k < 3; ++k)
				{
					texels[i + k] = channel();
					luma += std::array<float, 3>{ 0.299f, 0.587f, 0.114f }[k] * detail::HalfToFloat(texels[i + k]);
				}
			} while (std::abs(luma - 0.25f) > 0.03f);
			texels[i + 3] = gpu::FloatToHalf(0.5f); // the luma FXAA's filters read, the same everywhere
		}
		gpu::Texture2DDesc desc = finalized->desc();
		desc.usage = gpu::Usage::Staging;
		desc.cpuAccess = gpu::CpuAccess::Write;
		desc.bindFlags = 0;
		const gpu::SubresourceData data{ texels.data(), uint32(Wide * 8) };
		std::shared_ptr<gpu::Texture2D> staging;
		ASSERT_EQ(graphics->device()->createTexture2D(desc, &data, staging), gpu::Result::Ok);
		graphics->getContext()->CopyResource(finalized, staging);
		Image expected(Wide, Rows);
		for (size_t i = 0; i < size_t(Wide) * Rows; ++i)
		{
			const auto level = [&](const size_t k) { return uint8(std::floor(detail::HalfToFloat(texels[4 * i + k]) * 255.0 + 0.5)); };
			expected.data()[i] = Color(level(0), level(1), level(2), 255);
		}
		const struct { const char* name; int32 level; const char16_t* depth; } cases[] = {
			{ "no filter", 0, u"" },
			{ "filter on every pixel", 3, u"" },
			{ "filter on marked pixels", 3, u"FXAA.Edges" },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			scene->setFXAAQuality(c.level);
			targets.setRenderTargets(u"Main", u"", u"", c.depth);
			targets.setShaderResources(u"Finalized", u"");
			scene->applyFXAA();
			ASSERT_TRUE(graphics->swapChain().captureScreen());
			EXPECT_EQ(DifferingPixels(graphics->getScreenshot(), expected), 0u);
		}
	}
}
