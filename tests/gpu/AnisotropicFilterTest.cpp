// The anisotropic filter on llvmpipe: an anisotropic sampler is served by the layer's own probes
// along the pixel's footprint, GL's anisotropy where the driver is taken for a GPU driver.
#include <cmath>
#include <epoxy/gl.h>
#include "GpuFixture.hpp"

namespace orx::test
{
	namespace
	{
		constexpr int32_t Trilinear = 0x15; // MIN_MAG_MIP_LINEAR
		constexpr int32_t BilinearOneLevel = 0x14; // MIN_MAG_LINEAR_MIP_POINT, with the level held at 0
		constexpr int32_t Anisotropic = 0x55;
		constexpr int32_t Wrap = 1;

		// A floor seen from one unit above it, looking along it: POSITION is (x, z) on the floor,
		// and the depth runs into the view.
		const std::string FloorVS = R"(#version 330 core
in vec2 POSITION;
in vec2 TEXCOORD;
out vec2 uv;
void main() { uv = TEXCOORD; gl_Position = vec4(POSITION.x, -1.0, 0.01 * POSITION.y, POSITION.y); }
)";

		const std::string SampledPS = R"(#version 330 core
uniform sampler2D PSTexture0;
in vec2 uv;
layout(location = 0) out vec4 color;
void main() { color = vec4(SampleTexture(PSTexture0, uv).rgb, 1.0); }
)";

		// The floor from depth 1 to 8, as wide as the view at depth 8; the texture repeats every
		// 8 units. A pixel's footprint goes from under a texel near the eye to 16 by 2 texels at
		// the far end.
		std::vector<float> Floor()
		{
			const float x = 8, z0 = 1, z1 = 8, k = 1.0f / 8;
			return {
				-x, z1, -x * k, z1 * k,   x, z1, x * k, z1 * k,   -x, z0, -x * k, z0 * k,
				x, z1, x * k, z1 * k,     x, z0, x * k, z0 * k,   -x, z0, -x * k, z0 * k,
			};
		}

		// Black and white squares of 4 texels, 64 texels wide, with its full chain of box-filtered levels.
		std::vector<std::vector<uint8_t>> CheckerLevels()
		{
			std::vector<std::vector<uint8_t>> levels;
			uint32_t size = 64;
			std::vector<uint8_t> level(size * size * 4);
			for (uint32_t y = 0; y < size; ++y)
			{
				for (uint32_t x = 0; x < size; ++x)
				{
					const uint8_t v = ((x / 4 + y / 4) % 2) ? 255 : 0;
					uint8_t* p = &level[(y * size + x) * 4];
					p[0] = p[1] = p[2] = v;
					p[3] = 255;
				}
			}
			levels.push_back(level);
			while (size > 1)
			{
				const uint32_t half = size / 2;
				std::vector<uint8_t> next(half * half * 4);
				for (uint32_t y = 0; y < half; ++y)
				{
					for (uint32_t x = 0; x < half; ++x)
					{
						for (uint32_t c = 0; c < 4; ++c)
						{
							const auto at = [&](uint32_t sx, uint32_t sy) { return levels.back()[(sy * size + sx) * 4 + c]; };
							next[(y * half + x) * 4 + c] = static_cast<uint8_t>(
								(at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
						}
					}
				}
				levels.push_back(next);
				size = half;
			}
			return levels;
		}
	}

	// The number of bytes in which two pictures of one size differ.
	size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
	{
		size_t count = 0;
		for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
		{
			count += a[i] != b[i];
		}
		return count + std::max(a.size(), b.size()) - std::min(a.size(), b.size());
	}

	class AnisotropicFilter : public GpuFixture
	{
	protected:
		std::shared_ptr<gpu::ShaderResourceView> checker()
		{
			static const std::vector<std::vector<uint8_t>> levels = CheckerLevels();
			std::vector<gpu::SubresourceData> data;
			uint32_t size = 64;
			for (const auto& level : levels)
			{
				data.push_back({ level.data(), size * 4 });
				size = std::max(1u, size / 2);
			}
			auto texture = makeTexture(64, 64, gpu::Format::R8G8B8A8_Unorm, gpu::Bind::ShaderResource, data.data(),
				static_cast<uint32_t>(levels.size()), gpu::Usage::Immutable);
			std::shared_ptr<gpu::ShaderResourceView> view;
			EXPECT_EQ(device.createShaderResourceView(texture, view), gpu::Result::Ok);
			return view;
		}

		std::shared_ptr<gpu::SamplerState> sampler(int32_t filter, uint32_t anisotropy, float maxLod = 1e30f)
		{
			gpu::SamplerDesc desc;
			desc.filter = filter;
			desc.maxAnisotropy = anisotropy;
			desc.addressU = desc.addressV = desc.addressW = Wrap;
			desc.maxLod = maxLod;
			std::shared_ptr<gpu::SamplerState> state;
			EXPECT_EQ(device.createSamplerState(desc, state), gpu::Result::Ok);
			return state;
		}

		// The quad's vertices drawn with the sampler into a new w x h target; the target's bytes.
		// slot1, when given, is bound at a slot the program does not sample.
		std::vector<uint8_t> draw(const std::vector<float>& quad, const std::string& vs,
			const std::shared_ptr<gpu::ShaderResourceView>& texture, const std::shared_ptr<gpu::SamplerState>& state,
			uint32_t w, uint32_t h, const std::shared_ptr<gpu::SamplerState>& slot1 = nullptr)
		{
			auto target = makeTarget(w, h);
			const float clear[4] = { 0, 0, 0, 0 };
			context->ClearRenderTargetView(target, clear);
			context->OMSetRenderTargets(1, &target, nullptr);
			viewport(static_cast<float>(w), static_cast<float>(h));
			if (!vertex || vertexSource != vs)
			{
				vertex = vertexShader(vs);
				vertexSource = vs;
			}
			context->VSSetShader(vertex);
			if (!ps)
			{
				ps = pixelShader(SampledPS);
			}
			context->PSSetShader(ps);
			context->PSSetShaderResources(0, 1, &texture);
			context->PSSetSamplers(0, state);
			context->PSSetShaderResources(1, 1, &texture);
			context->PSSetSamplers(1, slot1);
			bindPositionUV(vs, vertexBuffer(quad));
			context->Draw(6, 0);
			return readBack(target->texture());
		}

		// GL's maximum anisotropy of the sampler, read back where a draw bound it (unit 0).
		float glAnisotropyOf(const std::shared_ptr<gpu::SamplerState>& state)
		{
			draw(FullQuad, PassVS, checker(), state, 4, 4);
			glActiveTexture(GL_TEXTURE0);
			GLint name = 0;
			glGetIntegerv(GL_SAMPLER_BINDING, &name);
			GLfloat anisotropy = 0;
			glGetSamplerParameterfv(static_cast<GLuint>(name), GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
			return anisotropy;
		}

		// One pixel program for every draw, so that the draws differ only in their samplers.
		std::shared_ptr<gpu::VertexShader> vertex;
		std::string vertexSource;
		std::shared_ptr<gpu::PixelShader> ps;
	};

	// Which program a draw runs follows the samplers bound at the slots it samples, draw by draw.
	TEST_F(AnisotropicFilter, EachDrawSamplesAsTheSamplersAtItsSampledSlotsAsk)
	{
		const auto texture = checker();
		const auto probes = sampler(Anisotropic, 4);
		const auto trilinear = sampler(Trilinear, 0);
		gpu::SetRendererTakenForHardware(true);
		const auto glAnisotropy = sampler(Anisotropic, 4);
		gpu::SetRendererTakenForHardware(false);
		// Straight on, 0.9 by 0.125 texels a pixel: a footprint under a texel long, but narrow.
		const std::vector<float> magnified = {
			-1, 1, 0, 0,   1, 1, 0.9f, 0,   -1, -1, 0, 0.125f,
			1, 1, 0.9f, 0,    1, -1, 0.9f, 0.125f,  -1, -1, 0, 0.125f,
		};
		const auto floor = Floor();
		const auto floorTrilinear = draw(floor, FloorVS, texture, trilinear, 64, 64);
		const auto floorProbes = draw(floor, FloorVS, texture, probes, 64, 64);
		const auto floorGL = draw(floor, FloorVS, texture, glAnisotropy, 64, 64);
		const auto magnifiedTrilinear = draw(magnified, PassVS, texture, trilinear, 64, 64);
		EXPECT_EQ(glAnisotropyOf(probes), 1.0f) << "the probes stand in for GL's anisotropy";
		EXPECT_EQ(glAnisotropyOf(glAnisotropy), 4.0f);
		ASSERT_GT(Differing(floorProbes, floorTrilinear), 0u) << "the probes filter otherwise than one trilinear sample";
		EXPECT_GT(Differing(floorGL, floorTrilinear), 0u) << "a GPU driver keeps GL's anisotropic filter";
		EXPECT_GT(Differing(floorGL, floorProbes), 0u) << "a GPU driver runs the plain programs";

		struct Case
		{
			const char* name;
			const std::vector<float>& quad;
			const std::string& vs;
			std::shared_ptr<gpu::SamplerState> slot0, slot1;
			const std::vector<uint8_t>& expected;
		};
		const Case cases[] = {
			{ "probes at a slot the program does not sample", floor, FloorVS, trilinear, probes, floorTrilinear },
			{ "the probes again after a draw without", floor, FloorVS, probes, nullptr, floorProbes },
			{ "a footprint at most a texel long takes one plain sample", magnified, PassVS, probes, nullptr, magnifiedTrilinear },
			{ "GL's filter again after the probes", floor, FloorVS, glAnisotropy, trilinear, floorGL },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			EXPECT_EQ(Differing(draw(c.quad, c.vs, texture, c.slot0, 64, 64, c.slot1), c.expected), 0u);
		}
	}

	// RMSE of the grey level over the pixels the reference covers whole.
	struct Distance
	{
		double rmse = 0;
		size_t pixels = 0;
	};

	Distance RMSE(const std::vector<uint8_t>& picture, const std::vector<double>& reference,
		const std::vector<bool>& covered)
	{
		Distance d;
		double sum = 0;
		for (size_t i = 0; i < covered.size(); ++i)
		{
			if (covered[i])
			{
				const double e = picture[i * 4] / 255.0 - reference[i];
				sum += e * e;
				++d.pixels;
			}
		}
		d.rmse = d.pixels ? std::sqrt(sum / static_cast<double>(d.pixels)) : 0;
		return d;
	}

	// The checkered floor at a grazing angle, against the floor drawn at 8 x 8 the size with
	// bilinear samples of the full-size texture and box-filtered down.
	TEST_F(AnisotropicFilter, ProbesComeCloserToTheSupersampledFloorThanTrilinear)
	{
		constexpr uint32_t W = 64, H = 64, S = 8;
		const auto texture = checker();
		const auto big = draw(Floor(), FloorVS, texture, sampler(BilinearOneLevel, 0, 0.0f), W * S, H * S);
		std::vector<double> reference(W * H, 0);
		std::vector<bool> covered(W * H, true);
		for (uint32_t y = 0; y < H * S; ++y)
		{
			for (uint32_t x = 0; x < W * S; ++x)
			{
				const uint8_t* p = &big[(y * W * S + x) * 4];
				reference[(y / S) * W + x / S] += p[0] / 255.0 / (S * S);
				if (p[3] != 255)
				{
					covered[(y / S) * W + x / S] = false;
				}
			}
		}

		const auto probes = sampler(Anisotropic, 4);
		const auto trilinear = sampler(Trilinear, 0);
		gpu::SetRendererTakenForHardware(true);
		const auto glAnisotropy = sampler(Anisotropic, 4);
		gpu::SetRendererTakenForHardware(false);
		EXPECT_EQ(probes->probes(), 4u);
		EXPECT_EQ(glAnisotropy->probes(), 0u) << "a GPU driver keeps GL's own anisotropic filter";

		const Distance withProbes = RMSE(draw(Floor(), FloorVS, texture, probes, W, H), reference, covered);
		const Distance withTrilinear = RMSE(draw(Floor(), FloorVS, texture, trilinear, W, H), reference, covered);
		const Distance withGL = RMSE(draw(Floor(), FloorVS, texture, glAnisotropy, W, H), reference, covered);
		ASSERT_GT(withProbes.pixels, W * H / 4) << "the floor covers the lower part of the view";
		std::printf("RMSE over %zu pixels: probes %.4f, trilinear %.4f, GL anisotropy %.4f\n", withProbes.pixels,
			withProbes.rmse, withTrilinear.rmse, withGL.rmse);
		EXPECT_LT(withProbes.rmse, withTrilinear.rmse);
		EXPECT_LE(withProbes.rmse, 1.25 * withGL.rmse);
	}
}
