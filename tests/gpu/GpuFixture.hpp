// A hidden SDL window with a GL 3.3 core context, a Device and a Context, for layer tests.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/gpu/Gpu.hpp"
#include "gpu/ReadTexture.hpp"

namespace orx::test
{
	namespace gpu = platform::gpu;

	// Gives each test its own window, GL context, device and immediate context, and drops them
	// again afterwards. The small helpers create one resource each and report a failure without
	// stopping the test; drawSampled joins them into a whole draw and returns the target's bytes.
	// Pipeline state lives in the shared context, so whatever a test binds stays in force for its
	// later draws until it is replaced.
	class GpuFixture : public ::testing::Test
	{
	protected:
		// Each step needs the one before it. A failed ASSERT returns from here, and googletest
		// then skips the test body but still runs TearDown, which must therefore cope with a
		// half-finished set-up.
		void SetUp() override
		{
			ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
			// SDL reads the GL attributes when it creates the window, so setting them later would
			// have no effect on it.
			gpu::SetContextAttributes();
			window = SDL_CreateWindow("gpu test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			ASSERT_NE(window, nullptr) << SDL_GetError();
			ASSERT_TRUE(glContext.create(window)) << glContext.error();
			ASSERT_TRUE(device.init());
			context = std::make_unique<gpu::Context>(device);
		}

		void TearDown() override
		{
			// A test may have taken llvmpipe for a GPU driver; the next starts without.
			gpu::SetRendererTakenForHardware(false);
			// Dropped first, while the GL context that its objects belong to still exists.
			context.reset();
			glContext.destroy();
			// The window is null when SetUp stopped before creating it.
			if (window)
			{
				SDL_DestroyWindow(window);
			}
			SDL_Quit();
		}

		// With several mips, data points to an array holding one entry per level, largest first.
		// Null leaves the contents unset, so clear or draw before reading.
		std::shared_ptr<gpu::Texture2D> makeTexture(uint32_t w, uint32_t h, uint32_t format, uint32_t bind,
			const gpu::SubresourceData* data = nullptr, uint32_t mips = 1, gpu::Usage usage = gpu::Usage::Default)
		{
			gpu::Texture2DDesc desc;
			desc.width = w;
			desc.height = h;
			desc.format = format;
			desc.bindFlags = bind;
			desc.mipLevels = mips;
			desc.usage = usage;
			std::shared_ptr<gpu::Texture2D> texture;
			EXPECT_EQ(device.createTexture2D(desc, data, texture), gpu::Result::Ok);
			return texture;
		}

		// Bound for both uses, so that a test can draw into the texture and sample it afterwards.
		std::shared_ptr<gpu::RenderTargetView> makeTarget(uint32_t w, uint32_t h, uint32_t format = gpu::Format::R8G8B8A8_Unorm)
		{
			auto texture = makeTexture(w, h, format, gpu::Bind::RenderTarget | gpu::Bind::ShaderResource);
			std::shared_ptr<gpu::RenderTargetView> view;
			EXPECT_EQ(device.createRenderTargetView(texture, view), gpu::Result::Ok);
			return view;
		}

		// The bytes of a texture, row 0 first, through a staging copy.
		std::vector<uint8_t> readBack(const std::shared_ptr<gpu::Texture2D>& texture)
		{
			return ReadTexture(device, *context, texture);
		}

		// EXPECT is used because googletest's ASSERT works only in functions returning void. After
		// a compile error the test goes on, with the shader log in its output.
		std::shared_ptr<gpu::VertexShader> vertexShader(const std::string& source)
		{
			std::shared_ptr<gpu::VertexShader> shader;
			EXPECT_EQ(device.createVertexShader(source.data(), source.size(), shader), gpu::Result::Ok) << device.lastShaderLog();
			return shader;
		}

		std::shared_ptr<gpu::PixelShader> pixelShader(const std::string& source)
		{
			std::shared_ptr<gpu::PixelShader> shader;
			EXPECT_EQ(device.createPixelShader(source.data(), source.size(), shader), gpu::Result::Ok) << device.lastShaderLog();
			return shader;
		}

		std::shared_ptr<gpu::Buffer> vertexBuffer(const std::vector<float>& data)
		{
			gpu::BufferDesc desc;
			desc.byteWidth = static_cast<uint32_t>(data.size() * sizeof(float));
			// An immutable buffer takes its contents at creation and cannot be written later.
			desc.usage = gpu::Usage::Immutable;
			desc.bindFlags = gpu::Bind::VertexBuffer;
			std::shared_ptr<gpu::Buffer> buffer;
			EXPECT_EQ(device.createBuffer(desc, data.data(), buffer), gpu::Result::Ok);
			return buffer;
		}

		// Binds a float2 POSITION + float2 TEXCOORD layout over the vertices of vs.
		void bindPositionUV(const std::string& vsSource, const std::shared_ptr<gpu::Buffer>& buffer)
		{
			// The uv starts at byte 8, after two 4-byte floats, and a vertex is 16 bytes long, the
			// stride given below.
			const gpu::InputElementDesc elements[] = {
				{ "POSITION", 0, gpu::Format::R32G32_Float, 0, 0 },
				{ "TEXCOORD", 0, gpu::Format::R32G32_Float, 0, 8 },
			};
			std::shared_ptr<gpu::InputLayout> layout;
			// The layout is matched against the inputs of this source, so pass the source of the
			// shader that will draw. A failure here leaves only this helper; the caller carries on
			// with the old layout.
			ASSERT_EQ(device.createInputLayout(elements, 2, vsSource.data(), vsSource.size(), layout), gpu::Result::Ok)
				<< device.lastShaderLog();
			context->IASetInputLayout(layout);
			context->IASetVertexBuffer(buffer, 16, 0);
		}

		void viewport(float w, float h)
		{
			gpu::Viewport v;
			v.width = w;
			v.height = h;
			context->RSSetViewports(v);
		}

		// One draw of the quad through vs and ps, with the texture in pixel slot 0 under a sampler of
		// the filter, into a new w x h target; the target's bytes.
		std::vector<uint8_t> drawSampled(const std::string& vs, const std::string& ps, const std::vector<float>& quad,
			const std::shared_ptr<gpu::Texture2D>& texture, int32_t filter, uint32_t w, uint32_t h)
		{
			// Sets no blend, depth or rasterizer state: what the test bound earlier applies to
			// this draw. The quad must hold six vertices in the layout of bindPositionUV.
			std::shared_ptr<gpu::ShaderResourceView> view;
			EXPECT_EQ(device.createShaderResourceView(texture, view), gpu::Result::Ok);
			gpu::SamplerDesc desc;
			desc.filter = filter;
			std::shared_ptr<gpu::SamplerState> sampler;
			EXPECT_EQ(device.createSamplerState(desc, sampler), gpu::Result::Ok);
			auto target = makeTarget(w, h);
			context->OMSetRenderTargets(1, &target, nullptr);
			viewport(static_cast<float>(w), static_cast<float>(h));
			context->VSSetShader(vertexShader(vs));
			context->PSSetShader(pixelShader(ps));
			context->PSSetShaderResources(0, 1, &view);
			context->PSSetSamplers(0, sampler);
			bindPositionUV(vs, vertexBuffer(quad));
			context->Draw(6, 0);
			return readBack(target->texture());
		}

		SDL_Window* window = nullptr;
		gpu::GLContext glContext;
		gpu::Device device;
		// Held by pointer because it can only be built once the device is initialised, and must go
		// before the GL context does.
		std::unique_ptr<gpu::Context> context;
	};

	// Full-target quad as two clockwise triangles: position (clip) and uv (0, 0 at the top-left).
	inline const std::vector<float> FullQuad = {
		-1, 1, 0, 0,   1, 1, 1, 0,   -1, -1, 0, 1,
		1, 1, 1, 0,    1, -1, 1, 1,  -1, -1, 0, 1,
	};

	// The input names are the semantics that bindPositionUV describes; renaming one breaks the
	// layout.
	inline const std::string PassVS = R"(#version 330 core
in vec2 POSITION;
in vec2 TEXCOORD;
out vec2 uv;
void main() { uv = TEXCOORD; gl_Position = vec4(POSITION, 0.0, 1.0); }
)";

	// PSTexture0 is the sampler for pixel slot 0, where drawSampled binds its texture.
	inline const std::string SamplePS = R"(#version 330 core
uniform sampler2D PSTexture0;
in vec2 uv;
layout(location = 0) out vec4 color;
void main() { color = texture(PSTexture0, uv); }
)";
}
