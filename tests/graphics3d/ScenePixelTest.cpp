// The scene's passes on llvmpipe: a lit textured box and a sphere under point lights, deferred and
// forward, fog on and off, each FXAA level and 2D over 3D, compared with golden pictures made by this
// build (ORVEX_UPDATE_GOLDEN=1 writes them anew), plus what the pictures must show whatever the goldens.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>
#include "SceneFixture.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/api/Texture.hpp"
#include "engine/base/Rect.hpp"
#include "engine/graphics/RenderTargets.hpp"
#include "image/CodecTestSupport.hpp"
#include "image/ImageTestSupport.hpp"

namespace orx::test
{
	namespace
	{
		const Color Clear(26, 26, 38, 255); // the fixture's "Main" clear colour (0.1, 0.1, 0.15)

		std::string GoldenPath(const std::string& name)
		{
			return std::string(ORVEX_SOURCE_DIR) + "/tests/graphics3d/golden/" + name + ".png";
		}

		String ToPath(const std::string& path)
		{
			return String(path.begin(), path.end());
		}

		// Every channel within tolerance, but for a few pixels along edges (rasterisation may differ
		// by one pixel between drivers' versions).
		void ExpectMatchesGolden(const Image& picture, const std::string& name)
		{
			const std::string path = GoldenPath(name);
			if (std::getenv("ORVEX_UPDATE_GOLDEN"))
			{
				ASSERT_TRUE(picture.save(ToPath(path)));
				return;
			}
			const Image golden = Image::load(ToPath(path));
			ASSERT_TRUE(golden) << "missing golden " << path;
			ASSERT_EQ(golden.width(), picture.width());
			ASSERT_EQ(golden.height(), picture.height());
			size_t off = 0;
			int worst = 0;
			for (size_t i = 0; i < size_t(golden.width()) * golden.height(); ++i)
			{
				const Color a = golden.data()[i];
				const Color b = picture.data()[i];
				const int d = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
				worst = std::max(worst, d);
				off += d > 6;
			}
			EXPECT_LE(off, golden.width() * golden.height() / 200) << name << ": worst channel difference " << worst;
			if (off > golden.width() * golden.height() / 200)
			{
				// For a look at what differs.
				picture.save(ToPath(::testing::TempDir() + "scene-" + name + ".png"));
			}
		}

		Color At(const Image& picture, const int32 x, const int32 y)
		{
			return picture.data()[y * picture.width() + x];
		}

		// Within two steps a channel (the half-float targets round the clear colour).
		bool Near(const Color& a, const Color& b, const int tolerance = 2)
		{
			return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
		}

		int Brightness(const Color& c)
		{
			return c.r + c.g + c.b;
		}

		// Fog of a mode from 2 to 12 units, or of distance scale 6 without a fog-free floor.
		Fog SceneFog(const int32 mode, const ColorF& colour)
		{
			Fog fog;
			fog.color = colour;
			fog.start = 2;
			fog.end = 12;
			fog.squareExpParam0 = 6; // distance scale
			fog.squareExpParam1 = 0; // no fog-free floor
			fog.squareExpParam2 = 1;
			fog.mode = mode;
			return fog;
		}
	}

	class ScenePixels : public SceneFixture
	{
	protected:
		void SetUp() override
		{
			SceneFixture::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			texture = Texture(Checker(64, 8, Color(230, 120, 20, 255), Color(255, 255, 255, 255)), true);
			Scene3D::SetCamera(Camera{ { 0, 3, -6 }, { 0, 0, 0 }, { 0, 1, 0 }, 45, 0.1, 100 });
			scene->setAmbientLight(ColorF(0.15, 0.15, 0.15, 1));
			Scene3D::SetLight(0, Light::Point(ColorF(1, 0.95, 0.9, 1), Vec3(2, 3, -3), Vec3(1, 0, 0.02)));
			Scene3D::SetLight(1, Light::Point(ColorF(0.3, 0.4, 1.0, 1), Vec3(-3, 1, -2), Vec3(1, 0.1, 0)));
		}

		// The box's centre is at about (48, 60) and the sphere's at (112, 60) on the 160 x 120 target.
		void drawObjects(const Optional<Renderer>& renderer)
		{
			Box(Vec3(-1.2, 0, 0), Vec3(1.5, 1.5, 1.5), Quaternion(0, 0.2588190451, 0, 0.9659258263)).draw(texture, ColorF(1, 1, 1, 1), renderer);
			Sphere(Vec3(1.2, 0, 0), 0.8).draw(ColorF(0.2, 0.6, 0.9, 1), renderer);
		}

		Texture texture;
	};

	TEST_F(ScenePixels, DeferredAndForwardWithFogOffAndOn)
	{
		struct Case
		{
			const char* name;
			bool forward;
			int32 fog; // a FogMode
		};
		const Case cases[] = {
			{ "deferred", false, FogMode::None },
			{ "deferred-fog", false, FogMode::Linear },
			{ "deferred-fog2", false, FogMode::SquareExponential },
			{ "forward", true, FogMode::None },
			{ "forward-fog", true, FogMode::Linear },
			{ "forward-fog2", true, FogMode::SquareExponential },
		};
		Image plain[2];
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			scene->setFog(SceneFog(c.fog, ColorF(0.8, 0.8, 0.8, 1)));
			drawObjects(c.forward ? Optional<Renderer>(Renderer(defaultForwardRendererState())) : none);
			EXPECT_EQ(scene->hasForwardDraws(), c.forward);
			const Image picture = frame();
			ExpectMatchesGolden(picture, c.name);
			// Both objects cover their centres; the corners keep the clear colour.
			EXPECT_FALSE(Near(At(picture, 48, 60), Clear, 10));
			EXPECT_FALSE(Near(At(picture, 112, 60), Clear, 10));
			EXPECT_TRUE(Near(At(picture, 2, 2), Clear));
			if (c.fog == FogMode::None)
			{
				plain[c.forward] = picture;
			}
			else
			{
				// Fog pulls the sphere toward the light grey of the fog.
				const Color before = At(plain[c.forward], 112, 60);
				const Color after = At(picture, 112, 60);
				EXPECT_GT(Brightness(after), Brightness(before) + 60) << "fog did not show";
			}
		}
	}

	TEST_F(ScenePixels, PointLightsLightTheSideFacingThem)
	{
		// One white light far on the right of a grey sphere in the middle of the picture.
		Scene3D::SetLight(0, Light::Point(ColorF(1, 1, 1, 1), Vec3(8, 0, -1), Vec3(1, 0, 0)));
		Scene3D::SetLight(1, Light());
		Sphere(Vec3(0, 0, 0), 1.2).draw(ColorF(0.6, 0.6, 0.6, 1), none);
		const Image picture = frame();
		const int right = Brightness(At(picture, 96, 62));
		const int left = Brightness(At(picture, 64, 62));
		EXPECT_GT(right, left + 150) << right << " against " << left;
		// The unlit side still shows the ambient light, not the clear colour.
		EXPECT_FALSE(Near(At(picture, 64, 62), Clear, 10));
	}

	TEST_F(ScenePixels, EachFXAALevel)
	{
		Image pictures[4];
		for (int32 level = 0; level < 4; ++level)
		{
			SCOPED_TRACE(level);
			scene->setFXAAQuality(level);
			drawObjects(none);
			pictures[level] = frame();
			ExpectMatchesGolden(pictures[level], "fxaa" + std::to_string(level));
		}
		// Anti-aliasing changes edge pixels only; level 0 leaves the picture as composed.
		for (int32 level = 1; level < 4; ++level)
		{
			size_t changed = 0;
			for (size_t i = 0; i < size_t(Width) * Height; ++i)
			{
				changed += !(pictures[0].data()[i] == pictures[level].data()[i]);
			}
			EXPECT_GT(changed, 0u) << level;
			EXPECT_LT(changed, size_t(Width) * Height / 4) << level;
		}
	}

	TEST_F(ScenePixels, TwoDimensionalDrawsLieOverTheScene)
	{
		drawObjects(none);
		Rect(90, 40, 40, 40).draw(Color(20, 220, 60, 255));
		const Image picture = frame();
		ExpectMatchesGolden(picture, "2d-over-3d");
		EXPECT_EQ(At(picture, 110, 60), Color(20, 220, 60, 255)) << "over the sphere";
		EXPECT_FALSE(Near(At(picture, 48, 60), Clear, 10)) << "the box is still drawn";
	}

	TEST_F(ScenePixels, ADrawThatDiscardsItsPixelsHidesNothingBehindIt)
	{
		// A box in front of a sphere, the box drawn first: where its albedo's alpha is 0 the
		// G-Buffer pass discards it, and the sphere behind must show there as if the box were not.
		const Texture transparent(Image(8, 8, Color(255, 255, 255, 0)), true);
		const auto drawSphere = [] { Sphere(Vec3(0, 0, 0), 1.2).draw(ColorF(0.9, 0.2, 0.2, 1), none); };
		drawSphere();
		const Color sphere = At(frame(), 80, 62);
		ASSERT_FALSE(Near(sphere, Clear, 10));
		struct Case
		{
			const char* name;
			const Texture* texture;
			ColorF colour;
			bool hides;
		};
		const Case cases[] = {
			{ "opaque texture", &texture, ColorF(1, 1, 1, 1), true },
			{ "no texture", nullptr, ColorF(0.2, 0.9, 0.2, 1), true },
			{ "texels of alpha 0", &transparent, ColorF(1, 1, 1, 1), false },
			{ "opaque texture, colour of alpha 0", &texture, ColorF(1, 1, 1, 0), false },
			{ "no texture, colour of alpha 0", nullptr, ColorF(0.2, 0.9, 0.2, 0), false },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const Box front(Vec3(0, 0.3, -2.2), Vec3(1.2, 1.2, 1.2));
			if (c.texture)
			{
				front.draw(*c.texture, c.colour, none);
			}
			else
			{
				front.draw(c.colour, none);
			}
			drawSphere();
			const Color seen = At(frame(), 80, 62);
			if (c.hides)
			{
				EXPECT_FALSE(Near(seen, sphere, 10)) << "the box should cover the sphere";
			}
			else
			{
				EXPECT_TRUE(Near(seen, sphere)) << int(seen.r) << " " << int(seen.g) << " " << int(seen.b) << " against "
					<< int(sphere.r) << " " << int(sphere.g) << " " << int(sphere.b);
			}
		}
	}

	TEST_F(ScenePixels, FinalizedIsTheAlbedoTimesTheLightItHoldsFoggedWhereverGeometryIs)
	{
		// "Finalized" must hold albedo times light, fogged by the light's alpha, wherever the
		// G-Buffer holds geometry, and what it held before elsewhere. The light pass writes it
		// too while one draw holds every light and "Finalized" holds its clear alone; otherwise
		// (2D drawn into "Finalized" first, more lights than a draw holds) the finalize pass
		// does, and the geometry's pixels must come out the same to the bit either way.
		struct Case
		{
			const char* name;
			int32 fog; // a FogMode
			int32 moreLights;
		};
		const Case cases[] = {
			{ "no fog", FogMode::None, 0 },
			{ "linear fog", FogMode::Linear, 0 },
			{ "square exponential fog", FogMode::SquareExponential, 0 },
			{ "more lights than a draw holds", FogMode::None, 12 },
		};
		const Color band(20, 220, 60, 255);
		constexpr int32 BandRows = 30;
		const ColorF held = *graphics->renderTargets().clearColor(u"Finalized");
		const std::array<float, 4> clear{ float(held.r), float(held.g), float(held.b), float(held.a) };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const Fog fog = SceneFog(c.fog, ColorF(0.8, 0.7, 0.6, 1));
			scene->setFog(fog);
			for (int32 i = 0; i < c.moreLights; ++i)
			{
				Scene3D::SetLight(static_cast<uint32>(2 + i), Light::Point(ColorF(0.05, 0.04, 0.03, 1), Vec3(i - 6, 2, -3), Vec3(1, 0.1, 0)));
			}
			// The frame alone, then with a band of 2D drawn into "Finalized" before the scene.
			std::vector<std::array<float, 4>> albedo, light, finalized[2];
			for (const bool twoDimensionalFirst : { false, true })
			{
				if (twoDimensionalFirst)
				{
					Rect(0, 0, Width, BandRows).draw(band);
					ASSERT_TRUE(graphics->flush2D());
				}
				drawObjects(none);
				graphics->render();
				if (!twoDimensionalFirst)
				{
					albedo = pixels(u"G-Buffer.Albedo");
					light = pixels(u"LightAccumulation");
				}
				finalized[twoDimensionalFirst] = pixels(u"Finalized");
				graphics->clear();
			}
			ASSERT_EQ(albedo.size(), size_t(Width) * Height);
			ASSERT_EQ(light.size(), albedo.size());
			ASSERT_EQ(finalized[0].size(), albedo.size());
			ASSERT_EQ(finalized[1].size(), albedo.size());
			const std::array<float, 3> fogColour{ float(fog.color.r), float(fog.color.g), float(fog.color.b) };
			size_t geometry = 0;
			size_t wrong = 0;
			size_t apart = 0;
			for (size_t i = 0; i < albedo.size(); ++i)
			{
				std::array<float, 4> expected = clear;
				if (albedo[i][3] > 0)
				{
					++geometry;
					float luma = 0;
					for (int k = 0; k < 3; ++k)
					{
						expected[k] = fogColour[k] * (1 - light[i][3]) + albedo[i][k] * light[i][k] * light[i][3];
						luma += std::clamp(expected[k], 0.0f, 1.0f) * std::array{ 0.299f, 0.587f, 0.114f }[k];
					}
					expected[3] = std::sqrt(luma);
					apart += finalized[0][i] != finalized[1][i];
				}
				const auto near = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
					bool within = true;
					for (int k = 0; k < 4; ++k)
					{
						within = within && std::abs(a[k] - b[k]) <= 2e-3f + std::abs(b[k]) * 2e-3f;
					}
					return within;
				};
				if (albedo[i][3] <= 0 && i < size_t(Width) * BandRows
					&& !near(finalized[1][i], { band.r / 255.f, band.g / 255.f, band.b / 255.f, 1.0f }) && wrong++ == 0)
				{
					ADD_FAILURE() << "the 2D band is gone at " << i % Width << ", " << i / Width;
				}
				if (!near(finalized[0][i], expected) && wrong++ == 0)
				{
					ADD_FAILURE() << "first at " << i % Width << ", " << i / Width << ": " << finalized[0][i][0] << " " << finalized[0][i][1]
						<< " " << finalized[0][i][2] << " " << finalized[0][i][3] << " against " << expected[0] << " " << expected[1] << " "
						<< expected[2] << " " << expected[3];
				}
			}
			EXPECT_EQ(wrong, 0u);
			EXPECT_EQ(apart, 0u) << "of " << geometry << " pixels of geometry differ with 2D drawn first";
			EXPECT_GT(geometry, albedo.size() / 10) << "the box and the sphere are in the G-Buffer";
			for (int32 i = 0; i < c.moreLights; ++i)
			{
				Scene3D::SetLight(static_cast<uint32>(2 + i), Light());
			}
		}
	}

	TEST_F(ScenePixels, PointLightOfRangeZeroKeepsTheLightFinite)
	{
		// No attenuation at all and a strong colour: the light sum must not overflow to infinity.
		Scene3D::SetLight(2, Light::Point(ColorF(50, 50, 50, 1), Vec3(0, 0.5, -1), Vec3(0, 0, 0)));
		drawObjects(none);
		graphics->render();
		const D3D11RenderTarget* light = graphics->renderTargets().target(u"LightAccumulation");
		ASSERT_NE(light, nullptr);
		namespace gpu = platform::gpu;
		gpu::Texture2DDesc desc = light->texture()->desc();
		desc.usage = gpu::Usage::Staging;
		desc.cpuAccess = gpu::CpuAccess::Read;
		desc.bindFlags = 0;
		desc.mipLevels = 1;
		std::shared_ptr<gpu::Texture2D> staging;
		ASSERT_EQ(graphics->device()->createTexture2D(desc, nullptr, staging), gpu::Result::Ok);
		graphics->getContext()->CopyResource(staging, light->texture());
		gpu::MappedSubresource mapped;
		ASSERT_EQ(graphics->getContext()->Map(staging, gpu::MapType::Read, false, mapped), gpu::Result::Ok);
		size_t lit = 0;
		for (uint32 y = 0; y < desc.height; ++y)
		{
			const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8*>(mapped.data) + y * mapped.rowPitch);
			for (uint32 x = 0; x < desc.width * 4; ++x)
			{
				// Exponent all ones: infinity or NaN in half precision.
				ASSERT_NE(row[x] & 0x7C00, 0x7C00) << "at " << x / 4 << ", " << y;
				lit += (row[x] & 0x7FFF) != 0;
			}
		}
		graphics->getContext()->Unmap(staging);
		EXPECT_GT(lit, 0u);
	}

	TEST_F(ScenePixels, PointLightsAddUpWhateverTheirNumberAndSlots)
	{
		// Point lights at one place add up to one light of their summed colour, however many there
		// are and after a directional light: none is lost and none is counted twice.
		const Vec3 place(1.5, 2.5, -3);
		const Vec3 attenuation(1, 0.05, 0.02);
		const auto picture = [&](const int32 count) {
			for (uint32 slot = 0; slot < Scene3D::MaxLights; ++slot)
			{
				Scene3D::SetLight(slot, Light());
			}
			Scene3D::SetLight(0, Light::Directional(ColorF(0.1, 0.1, 0.1, 1), Vec3(0.3, -1, 0.5)));
			for (int32 i = 0; i < count; ++i)
			{
				const double share = 1.4 / count;
				Scene3D::SetLight(static_cast<uint32>(2 + 2 * i), Light::Point(ColorF(share, share * 0.9, share * 0.8, 1), place, attenuation));
			}
			drawObjects(none);
			return frame();
		};
		const Image unlit = picture(0);
		for (const int32 count : { 1, 3, 4, 5, 9 })
		{
			SCOPED_TRACE(count);
			const Image lit = picture(count);
			const Image one = picture(1);
			EXPECT_LE(orx::test::MaxDifference(lit, one, false), 2);
			// The lights do show: the lit side of the sphere is well above its unlit look.
			EXPECT_GT(Brightness(At(lit, 112, 55)), Brightness(At(unlit, 112, 55)) + 60);
		}

		// More lights than one draw of the light pass carries (eleven on the software device):
		// the draws after the first add theirs to the half-float target. Without FXAA, whose
		// edge test the last bits of those sums can tip.
		const int32 quality = scene->fxaaQuality();
		scene->setFXAAQuality(0);
		const Image oneUnfiltered = picture(1);
		for (const int32 count : { 11, 12, 30, 63 })
		{
			SCOPED_TRACE(count);
			EXPECT_LE(orx::test::MaxDifference(picture(count), oneUnfiltered, false), 2);
		}
		scene->setFXAAQuality(quality);

		// Lights that differ in every field give the same picture in whichever slots they are:
		// each keeps its own position, colour and attenuation.
		struct PointLight
		{
			Vec3 position;
			ColorF colour;
			Vec3 attenuation;
		};
		const PointLight lights[] = {
			{ { 2, 3, -3 }, { 0.9, 0.5, 0.2, 1 }, { 1, 0, 0.005 } },
			{ { -3, 1, -2 }, { 0.2, 0.4, 1.0, 1 }, { 1, 0.3, 0 } },
			{ { 0, 4, -1 }, { 0.3, 0.8, 0.3, 1 }, { 0.5, 0, 0.2 } },
			{ { 3, -1, -2 }, { 0.7, 0.7, 0.9, 1 }, { 2, 0.1, 0.05 } },
			{ { -1, 0, -4 }, { 0.8, 0.2, 0.6, 1 }, { 1, 0.05, 0.1 } },
			{ { 1, 2, -5 }, { 0.4, 0.6, 0.1, 1 }, { 1.5, 0.2, 0.01 } },
			{ { -2, 3, -3 }, { 0.1, 0.3, 0.5, 1 }, { 1, 0, 0.3 } },
		};
		const auto inSlots = [&](const bool reversed) {
			for (uint32 slot = 0; slot < Scene3D::MaxLights; ++slot)
			{
				Scene3D::SetLight(slot, Light());
			}
			const uint32 count = static_cast<uint32>(std::size(lights));
			for (uint32 i = 0; i < count; ++i)
			{
				const PointLight& l = lights[reversed ? count - 1 - i : i];
				Scene3D::SetLight(i, Light::Point(l.colour, l.position, l.attenuation));
			}
			drawObjects(none);
			return frame();
		};
		const Image forward = inSlots(false);
		const Image reversed = inSlots(true);
		EXPECT_LE(orx::test::MaxDifference(forward, reversed, false), 2);
	}

	TEST_F(ScenePixels, DirectionalLightsLightAsAFarPointLightInEveryLightDraw)
	{
		// A directional light lights as a point light far along its reversed direction without
		// falloff does: split into equal parts, alone or after point lights, in the first light
		// draw or reaching into the next (eleven lights a draw on the software device). Without
		// FXAA, whose edge test the last bits of the sums can tip.
		scene->setFXAAQuality(0);
		const Vec3 direction(-1, -0.4, 0.3); // toward the left: the right sides face the light
		const double far = 1e4 / std::sqrt(1 + 0.16 + 0.09);
		const Vec3 faraway(-direction.x * far, -direction.y * far, -direction.z * far);
		const Vec3 place(1.5, 2.5, -3);
		const Vec3 attenuation(1, 0.05, 0.02);
		struct Case
		{
			int32 directional;
			int32 points;
		};
		const Case cases[] = { { 1, 0 }, { 3, 0 }, { 12, 0 }, { 1, 4 }, { 8, 3 }, { 10, 3 } };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(::testing::Message() << c.directional << " directional, " << c.points << " point");
			const auto picture = [&](const bool asPoints) {
				for (uint32 slot = 0; slot < Scene3D::MaxLights; ++slot)
				{
					Scene3D::SetLight(slot, Light());
				}
				uint32 slot = 0;
				for (int32 i = 0; i < c.points; ++i)
				{
					const double share = 0.6 / c.points;
					Scene3D::SetLight(slot++, Light::Point(ColorF(share, share * 0.9, share * 0.8, 1), place, attenuation));
				}
				for (int32 i = 0; i < c.directional; ++i)
				{
					const double share = 1.2 / c.directional;
					const ColorF colour(share * 0.8, share, share * 0.9, 1);
					Scene3D::SetLight(slot++, asPoints ? Light::Point(colour, faraway, Vec3(1, 0, 0)) : Light::Directional(colour, direction));
				}
				drawObjects(none);
				return frame();
			};
			const Image directional = picture(false);
			EXPECT_LE(orx::test::MaxDifference(directional, picture(true), false), 2);
			// The sphere's right side faces the light.
			EXPECT_GT(Brightness(At(directional, 118, 60)), Brightness(At(directional, 96, 60)) + 100);
		}
	}
}
