// The GPU layer on llvmpipe: clears, uploads, mip chains, culling, constant-buffer slots, layouts.
#include <cmath>
#include <cstring>
#include "GpuFixture.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/gpu/GLFormats.hpp"

namespace orx::test
{
	namespace
	{
		// Checks the layer by its visible results: most tests draw or clear a small target, copy
		// it back and compare bytes with values worked out beforehand. The helpers here decode a
		// read-back pixel into four floats, so that one clear test can serve formats of different
		// layouts. The remaining tests cover refused layouts and shaders, region copies and
		// half-float conversion. Fixture state carries over between the cases of a loop, so a case
		// sets what it depends on.
		float HalfToFloat(const uint16_t h)
		{
			const uint32_t e = (h >> 10) & 0x1F;
			const uint32_t m = h & 0x3FF;
			const float sign = (h & 0x8000) ? -1.0f : 1.0f;
			// Exponent 0 marks zero and the subnormals, which have no implicit leading bit: h = 1
			// gives 2^-24.
			if (e == 0)
			{
				return sign * std::ldexp(static_cast<float>(m), -24);
			}
			// 0x400 restores the implicit leading bit; 25 is the exponent bias of 15 plus the 10
			// mantissa bits. For 0x3C00, e is 15 and m is 0, so 1024 * 2^-10 = 1.
			return sign * std::ldexp(static_cast<float>(m | 0x400), static_cast<int>(e) - 25);
		}

		// The four channels of pixel i of a read-back buffer as floats.
		std::array<float, 4> Channels(const std::vector<uint8_t>& bytes, uint32_t format, size_t i)
		{
			switch (format)
			{
			case gpu::Format::R8G8B8A8_Unorm:
				return { bytes[i * 4] / 255.0f, bytes[i * 4 + 1] / 255.0f, bytes[i * 4 + 2] / 255.0f, bytes[i * 4 + 3] / 255.0f };
			case gpu::Format::R16G16B16A16_Float:
			{
				uint16_t h[4];
				// Copied rather than cast, since the byte vector promises no 16-bit view of its
				// data. A pixel takes 8 bytes.
				std::memcpy(h, bytes.data() + i * 8, 8);
				return { HalfToFloat(h[0]), HalfToFloat(h[1]), HalfToFloat(h[2]), HalfToFloat(h[3]) };
			}
			case gpu::Format::R10G10B10A2_Unorm:
			{
				uint32_t v = 0;
				std::memcpy(&v, bytes.data() + i * 4, 4);
				// Red sits in the lowest ten bits and alpha in the top two, which is why alpha is
				// divided by 3 and not by 1023.
				return { (v & 0x3FF) / 1023.0f, ((v >> 10) & 0x3FF) / 1023.0f, ((v >> 20) & 0x3FF) / 1023.0f, (v >> 30) / 3.0f };
			}
			case gpu::Format::R32_Float:
			{
				float f = 0;
				std::memcpy(&f, bytes.data() + i * 4, 4);
				// The format stores red alone; the others are filled in as 0, 0, 1, which the
				// expected values in the r32f case repeat.
				return { f, 0, 0, 1 };
			}
			default:
				return { bytes[i] / 255.0f, 0, 0, 1 };
			}
		}
	}

	TEST_F(GpuFixture, TheLoadedGLLibraryIsNamed)
	{
		// Without a display SDL drives GL through EGL; the log's load line names that library.
		EXPECT_EQ(gpu::LoadedGLLibrary(), "libEGL.so.1");
	}

	TEST_F(GpuFixture, ClearedTargetsReadBackTheirColour)
	{
		struct Case
		{
			const char* name;
			uint32_t format;
			std::array<float, 4> clear;
			std::array<float, 4> expected; // channels the format keeps
			float tolerance;
		};
		// Tolerances follow the formats. Eight bits allow half a step. In ten bits 0.5 falls at
		// 511.5, between two codes, so a full step is allowed. 123.5 is exact in a 32-bit float,
		// so r32f allows nothing. The rgba16f values beyond 0 to 1 would reveal clamping.
		const Case cases[] = {
			{ "rgba8", gpu::Format::R8G8B8A8_Unorm, { 11 / 255.f, 22 / 255.f, 33 / 255.f, 1 }, { 11 / 255.f, 22 / 255.f, 33 / 255.f, 1 }, 0.5f / 255 },
			{ "rgba16f", gpu::Format::R16G16B16A16_Float, { 0.25f, 2.5f, -1.0f, 0.125f }, { 0.25f, 2.5f, -1.0f, 0.125f }, 1e-3f },
			{ "rgb10a2", gpu::Format::R10G10B10A2_Unorm, { 0.5f, 0.5f, 0.5f, 0 }, { 0.5f, 0.5f, 0.5f, 0 }, 1.0f / 1023 },
			{ "r32f", gpu::Format::R32_Float, { 123.5f, 9, 9, 9 }, { 123.5f, 0, 0, 1 }, 0 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			auto target = makeTarget(5, 3, c.format);
			ASSERT_TRUE(target);
			// A write mask that blocks everything must not stop a clear.
			gpu::BlendDesc masked;
			// GL applies the colour mask to clears while D3D11 does not, so a mask handed straight
			// to GL would leave the target uncleared.
			masked.target[0].writeMask = 0;
			std::shared_ptr<gpu::BlendState> blend;
			device.createBlendState(masked, blend);
			context->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);
			context->ClearRenderTargetView(target, c.clear.data());
			const auto bytes = readBack(target->texture());
			// Pixels 0, 7 and 14 of the 5 x 3 target are its first corner, its centre and its last
			// corner.
			for (size_t i = 0; i < 15; i += 7)
			{
				const auto got = Channels(bytes, c.format, i);
				for (int k = 0; k < 4; ++k)
				{
					EXPECT_NEAR(got[k], c.expected[k], c.tolerance) << "pixel " << i << " channel " << k;
				}
			}
		}
	}

	TEST_F(GpuFixture, UploadedTextureSamplesBackRightWayUp)
	{
		// 4 x 2 texture, each pixel distinct; row 0 is the top.
		std::vector<uint8_t> pixels(4 * 2 * 4);
		// Red climbs from 0 to 210 and green falls from 255 to 45, while blue tells the rows
		// apart. A flip, a mirroring or a channel swap therefore changes the bytes.
		for (size_t i = 0; i < 8; ++i)
		{
			pixels[i * 4] = static_cast<uint8_t>(i * 30);
			pixels[i * 4 + 1] = static_cast<uint8_t>(255 - i * 30);
			pixels[i * 4 + 2] = static_cast<uint8_t>(i < 4 ? 10 : 200);
			pixels[i * 4 + 3] = 255;
		}
		const gpu::SubresourceData data{ pixels.data(), 16 };
		auto texture = makeTexture(4, 2, gpu::Format::R8G8B8A8_Unorm, gpu::Bind::ShaderResource, &data, 1,
			gpu::Usage::Immutable);
		gpu::DepthStencilDesc noDepth;
		// drawSampled binds no depth state of its own, so this one holds for its draw.
		noDepth.depthEnable = false;
		std::shared_ptr<gpu::DepthStencilState> depth;
		device.createDepthStencilState(noDepth, depth);
		context->OMSetDepthStencilState(depth, 0);
		const auto bytes = drawSampled(PassVS, SamplePS, FullQuad, texture, 0, 4, 2);
		// The upload and the later read-back must not count as draws.
		EXPECT_EQ(context->drawCalls(), 1u);
		// The target has the texture's own size, so pixel centres fall on texel centres and the
		// bytes must come back unchanged.
		EXPECT_EQ(bytes, pixels);
	}

	TEST_F(GpuFixture, TrilinearSamplingOfAShortMipChainIsNotBlack)
	{
		// 256 x 64 has seven levels down to 4 x 1; the GL chain would have nine.
		std::vector<std::vector<uint8_t>> levels;
		std::vector<gpu::SubresourceData> data;
		uint32_t w = 256;
		uint32_t h = 64;
		for (int level = 0; level < 7; ++level)
		{
			levels.emplace_back(static_cast<size_t>(w) * h * 4);
			for (size_t i = 0; i < levels.back().size(); i += 4)
			{
				levels.back()[i] = 200;
				levels.back()[i + 1] = 100;
				levels.back()[i + 2] = 50;
				levels.back()[i + 3] = 255;
			}
			// The clamp holds the shorter side at 1. Seven rounds end with the 4 x 1 level.
			w = std::max(1u, w / 2);
			h = std::max(1u, h / 2);
		}
		// The first loop has left w at 2; the row pitches below need the widths again from the
		// top, 1024 bytes down to 16.
		w = 256;
		for (const auto& level : levels)
		{
			data.push_back({ level.data(), w * 4 });
			w = std::max(1u, w / 2);
		}
		// GL expects levels down to 1 x 1 unless the level range is limited. Without that limit
		// the seven-level chain counts as incomplete and samples as black.
		auto texture = makeTexture(256, 64, gpu::Format::R8G8B8A8_Unorm, gpu::Bind::ShaderResource, data.data(), 7,
			gpu::Usage::Immutable);
		ASSERT_TRUE(texture);
		// A 2 x 1 target minifies by 128, trilinear: the deepest levels are sampled.
		const auto bytes = drawSampled(PassVS, SamplePS, FullQuad, texture, 0x15, 2, 1);
		// Shrinking 256 texels to 2 asks for level 7, beyond the last one, 6. All levels share one
		// colour, so any blend of them gives the same result, give or take rounding.
		EXPECT_NEAR(bytes[0], 200, 2);
		EXPECT_NEAR(bytes[1], 100, 2);
		EXPECT_NEAR(bytes[4], 200, 2);
	}

	TEST_F(GpuFixture, FrontFacesAreClockwiseOnScreen)
	{
		const std::string colourPS = R"(#version 330 core
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0); }
)";
		struct Case
		{
			const char* name;
			std::vector<float> triangle; // x, y, u, v per corner
			int32_t cull;
			bool frontCCW;
			bool drawn;
		};
		// Top-left, top-right, bottom-left: clockwise as the screen shows it (y down).
		const std::vector<float> clockwise = { -1, 1, 0, 0, 1, 1, 0, 0, -1, -1, 0, 0 };
		const std::vector<float> counter = { -1, 1, 0, 0, -1, -1, 0, 0, 1, 1, 0, 0 };
		// The second and last rows differ only in which winding is the front, so that flag alone
		// must bring the culled triangle back.
		const Case cases[] = {
			{ "cw, cull back", clockwise, gpu::Cull::Back, false, true },
			{ "ccw, cull back", counter, gpu::Cull::Back, false, false },
			{ "cw, cull front", clockwise, gpu::Cull::Front, false, false },
			{ "ccw, cull none", counter, gpu::Cull::None, false, true },
			{ "ccw front, cull back", counter, gpu::Cull::Back, true, true },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			auto target = makeTarget(4, 4);
			const float black[4] = { 0, 0, 0, 0 };
			// Starting from zero lets a culled triangle be told from a drawn one, which writes
			// 255.
			context->ClearRenderTargetView(target, black);
			context->OMSetRenderTargets(1, &target, nullptr);
			viewport(4, 4);
			gpu::RasterizerDesc desc;
			desc.cull = c.cull;
			desc.frontCounterClockwise = c.frontCCW;
			std::shared_ptr<gpu::RasterizerState> state;
			ASSERT_EQ(device.createRasterizerState(desc, state), gpu::Result::Ok);
			context->RSSetState(state);
			context->VSSetShader(vertexShader(PassVS));
			context->PSSetShader(pixelShader(colourPS));
			bindPositionUV(PassVS, vertexBuffer(c.triangle));
			context->Draw(3, 0);
			const auto bytes = readBack(target->texture());
			// The triangle covers the top-left corner and leaves the bottom-right one.
			EXPECT_EQ(bytes[0], c.drawn ? 255 : 0);
			// The last pixel lies across the diagonal from the triangle, so it stays black in
			// every case, drawn or not.
			EXPECT_EQ(bytes[(4 * 4 - 1) * 4], 0);
		}
	}

	TEST_F(GpuFixture, VertexAndPixelConstantSlotsAreDisjoint)
	{
		const std::string vs = R"(#version 330 core
layout(std140) uniform VSOffset0 { vec4 offset; };
in vec2 POSITION;
in vec2 TEXCOORD;
void main() { gl_Position = vec4(POSITION + offset.xy, 0.0, 1.0); }
)";
		const std::string ps = R"(#version 330 core
layout(std140) uniform PSColour0 { vec4 tint; };
layout(std140) uniform PSScale1 { vec4 scale; };
layout(location = 0) out vec4 color;
void main() { color = tint * scale; }
)";
		// A dynamic buffer starts without data and is filled through a discarding map. Its 16
		// bytes are one std140 vec4, and D3D11 wants constant buffers in multiples of 16.
		const auto constantBuffer = [&](const std::array<float, 4>& value) {
			gpu::BufferDesc desc;
			desc.byteWidth = 16;
			desc.usage = gpu::Usage::Dynamic;
			desc.bindFlags = gpu::Bind::ConstantBuffer;
			desc.cpuAccess = gpu::CpuAccess::Write;
			std::shared_ptr<gpu::Buffer> buffer;
			EXPECT_EQ(device.createBuffer(desc, nullptr, buffer), gpu::Result::Ok);
			gpu::MappedSubresource mapped;
			EXPECT_EQ(context->Map(buffer, gpu::MapType::WriteDiscard, mapped), gpu::Result::Ok);
			std::memcpy(mapped.data, value.data(), 16);
			context->Unmap(buffer);
			return buffer;
		};
		auto target = makeTarget(2, 2);
		context->OMSetRenderTargets(1, &target, nullptr);
		viewport(2, 2);
		context->VSSetShader(vertexShader(vs));
		context->PSSetShader(pixelShader(ps));
		context->VSSetConstantBuffers(0, constantBuffer({ 0, 0, 0, 0 }));
		// Slot 0 is now set for both stages. If they shared it, either the tint would be zero or
		// the offset would move the quad right by 1, off the first pixel; both leave byte 0 at 0.
		context->PSSetConstantBuffers(0, constantBuffer({ 1.0f, 0.5f, 0.25f, 1.0f }));
		context->PSSetConstantBuffers(1, constantBuffer({ 1.0f, 1.0f, 0.0f, 1.0f }));
		bindPositionUV(vs, vertexBuffer(FullQuad));
		context->Draw(6, 0);
		const auto bytes = readBack(target->texture());
		EXPECT_EQ(bytes[0], 255);
		// 0.5 * 255 is 127.5, which may round either way.
		EXPECT_NEAR(bytes[1], 128, 1);
		// The tint alone would give about 64; the zero shows that pixel slot 1 was read too.
		EXPECT_EQ(bytes[2], 0);
	}

	TEST_F(GpuFixture, AlphaTexturesSampleAsAlphaOnly)
	{
		const uint8_t alpha[4] = { 255, 128, 0, 64 };
		// Rows are packed at 2 bytes. Under GL's default unpack alignment of 4 the second row
		// would be read from byte 4, past the array.
		const gpu::SubresourceData data{ alpha, 2 };
		auto texture = makeTexture(2, 2, gpu::Format::A8_Unorm, gpu::Bind::ShaderResource, &data, 1, gpu::Usage::Immutable);
		const auto bytes = drawSampled(PassVS, SamplePS, FullQuad, texture, 0, 2, 2);
		for (size_t i = 0; i < 4; ++i)
		{
			// Core GL has no alpha-only format, and a plain one-channel texture would return its
			// value in red instead.
			EXPECT_EQ(bytes[i * 4], 0);
			EXPECT_EQ(bytes[i * 4 + 1], 0);
			EXPECT_EQ(bytes[i * 4 + 2], 0);
			EXPECT_EQ(bytes[i * 4 + 3], alpha[i]);
		}
	}

	TEST_F(GpuFixture, InputLayoutMustFeedEveryVertexInput)
	{
		const gpu::InputElementDesc positionOnly[] = { { "POSITION", 0, gpu::Format::R32G32_Float, 0, 0 } };
		std::shared_ptr<gpu::InputLayout> layout;
		// PassVS also reads TEXCOORD, which this layout leaves unfed. Failures are negative, as
		// with an HRESULT.
		EXPECT_LT(device.createInputLayout(positionOnly, 1, PassVS.data(), PassVS.size(), layout), 0);
		EXPECT_FALSE(layout);
		const gpu::InputElementDesc unknown[] = { { "BLENDWEIGHT", 0, gpu::Format::R32G32_Float, 0, 0 } };
		// The element matches no input of the shader, and both real inputs go unfed.
		EXPECT_LT(device.createInputLayout(unknown, 1, PassVS.data(), PassVS.size(), layout), 0);
		const std::string broken = "#version 330 core\nvoid main() { nonsense; }\n";
		std::shared_ptr<gpu::VertexShader> shader;
		EXPECT_LT(device.createVertexShader(broken.data(), broken.size(), shader), 0);
		EXPECT_FALSE(device.lastShaderLog().empty());
	}

	TEST_F(GpuFixture, TextureRegionsAreCopiedFromStaging)
	{
		auto texture = makeTexture(4, 4, gpu::Format::R8G8B8A8_Unorm, gpu::Bind::ShaderResource | gpu::Bind::RenderTarget);
		std::shared_ptr<gpu::RenderTargetView> view;
		device.createRenderTargetView(texture, view);
		const float zero[4] = { 0, 0, 0, 0 };
		context->ClearRenderTargetView(view, zero);
		// Copying the description keeps size and format equal, as a region copy needs. Staging
		// textures cannot be bound to the pipeline, hence no bind flags.
		gpu::Texture2DDesc sd = texture->desc();
		sd.usage = gpu::Usage::Staging;
		sd.bindFlags = 0;
		sd.cpuAccess = gpu::CpuAccess::Write;
		std::shared_ptr<gpu::Texture2D> staging;
		ASSERT_EQ(device.createTexture2D(sd, nullptr, staging), gpu::Result::Ok);
		gpu::MappedSubresource mapped;
		ASSERT_EQ(context->Map(staging, gpu::MapType::Write, true, mapped), gpu::Result::Ok);
		// Fills all four rows by the mapped pitch, which may be longer than the 16 bytes of
		// pixels.
		std::memset(mapped.data, 0x7F, mapped.rowPitch * 4);
		context->Unmap(staging);
		gpu::Box box;
		// Right and bottom are exclusive, so the box covers 2 x 2 pixels: columns 1 and 2, rows 2
		// and 3.
		box.left = 1;
		box.top = 2;
		box.right = 3;
		box.bottom = 4;
		// The staging pixels are uniform, so the check is about where the block lands and how big
		// it is. Counting rows from the bottom would put it in rows 0 and 1.
		context->CopySubresourceRegion(texture, 1, 2, staging, box);
		const auto bytes = readBack(texture);
		for (uint32_t y = 0; y < 4; ++y)
		{
			for (uint32_t x = 0; x < 4; ++x)
			{
				const bool inside = x >= 1 && x < 3 && y >= 2;
				EXPECT_EQ(bytes[(y * 4 + x) * 4], inside ? 0x7F : 0) << x << "," << y;
			}
		}
	}

	TEST_F(GpuFixture, HalfConversionRoundsAndSaturates)
	{
		struct Case { float in; uint16_t out; };
		// 65504 is the largest finite half, and 1e6 saturates to infinity, 0x7C00. 5.96e-8 lies
		// just below 2^-24, the smallest subnormal, so only rounding, not truncation, yields 1.
		const Case cases[] = { { 0.0f, 0 }, { 1.0f, 0x3C00 }, { -2.0f, 0xC000 }, { 65504.0f, 0x7BFF }, { 1e6f, 0x7C00 },
			{ 0.5f, 0x3800 }, { 5.96e-8f, 0x0001 } };
		for (const Case& c : cases)
		{
			EXPECT_EQ(gpu::FloatToHalf(c.in), c.out) << c.in;
		}
	}
}

namespace orx::test
{
	TEST_F(GpuFixture, ShadersAreToldWhichPixelSlotsHoldAlphaOnlyTextures)
	{
		// Bit 0 of the mask goes to red and bit 1 to green. The texture term adds nothing to the
		// colour but keeps the sampler referenced.
		const std::string maskPS = R"(#version 330 core
uniform sampler2D PSTexture0;
uniform int PSAlphaOnly;
in vec2 uv;
layout(location = 0) out vec4 color;
void main() { color = vec4(float(PSAlphaOnly & 1), float((PSAlphaOnly >> 1) & 1), 0.0, 1.0) + 0.0 * texture(PSTexture0, uv); }
)";
		const uint8_t alpha[4] = { 255, 128, 0, 64 };
		const gpu::SubresourceData a8{ alpha, 2 };
		const uint8_t rgba[16] = {};
		const gpu::SubresourceData colour{ rgba, 8 };
		struct Case
		{
			const char* name;
			uint32_t format;
			const gpu::SubresourceData* data;
			uint8_t red;
		};
		// The order matters: the bit has to be cleared when a colour texture follows an alpha one,
		// and set again afterwards.
		const Case cases[] = {
			{ "alpha only", gpu::Format::A8_Unorm, &a8, 255 },
			{ "colour", gpu::Format::R8G8B8A8_Unorm, &colour, 0 },
			{ "alpha only again", gpu::Format::A8_Unorm, &a8, 255 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			auto texture = makeTexture(2, 2, c.format, gpu::Bind::ShaderResource, c.data, 1, gpu::Usage::Immutable);
			const auto bytes = drawSampled(PassVS, maskPS, FullQuad, texture, 0, 2, 2);
			EXPECT_EQ(bytes[0], c.red);
			EXPECT_EQ(bytes[1], 0) << "slot 1 holds nothing";
		}
	}
}
