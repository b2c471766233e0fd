// On the software rasterizer a present that blits is queued and made where the context would
// wait anyway; whatever would change buffer 0 first, or comes to the window next, makes it. The
// window, read at each swap, shows every picture as it was presented.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include "gpu/GpuFixture.hpp"
#include "gpu/GraphicsFixture.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"

namespace orx::test
{
	namespace
	{
		struct Rgb
		{
			uint8_t r, g, b;
		};

		constexpr Rgb Red{ 255, 0, 0 };
		constexpr Rgb Green{ 0, 255, 0 };
		constexpr Rgb Blue{ 0, 0, 255 };

		// Whether every pixel of a picture is that colour (the window's alpha is its own).
		bool AllOf(const std::vector<uint8_t>& rgba, const Rgb& colour)
		{
			for (size_t i = 0; i + 3 < rgba.size(); i += 4)
			{
				if (rgba[i] != colour.r || rgba[i + 1] != colour.g || rgba[i + 2] != colour.b)
				{
					return false;
				}
			}
			return !rgba.empty();
		}
	}

	class QueuedPresent : public GpuFixture
	{
	protected:
		void SetUp() override
		{
			GpuFixture::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			SDL_ShowWindow(window); // a hidden window is occluded and never swapped
			gpu::SwapChainDesc desc;
			desc.buffer.width = 64;
			desc.buffer.height = 64;
			desc.buffer.format = gpu::Format::R8G8B8A8_Unorm;
			desc.window = window;
			ASSERT_EQ(gpu::SwapChain::Create(device, *context, desc, chain), gpu::Result::Ok);
			ASSERT_EQ(chain->getBuffer(buffer), gpu::Result::Ok);
			ASSERT_EQ(device.createRenderTargetView(buffer, bufferTarget), gpu::Result::Ok);
			viewport(64, 64);
			bindPositionUV(PassVS, vertexBuffer(FullQuad));
			context->VSSetShader(vertexShader(PassVS));
			samplePS = pixelShader(SamplePS);
			// Made ahead: a new resource makes a queued present.
			scratch = makeTarget(64, 64);
			gpu::Texture2DDesc stagingDesc;
			stagingDesc.width = 64;
			stagingDesc.height = 64;
			stagingDesc.format = gpu::Format::R8G8B8A8_Unorm;
			stagingDesc.usage = gpu::Usage::Staging;
			stagingDesc.cpuAccess = gpu::CpuAccess::Read;
			ASSERT_EQ(device.createTexture2D(stagingDesc, nullptr, staging), gpu::Result::Ok);
		}

		void TearDown() override
		{
			gpu::SwapChain::SetPresentedPictureReader(nullptr);
			bufferTarget.reset();
			buffer.reset();
			staging.reset();
			scratch.reset();
			chain.reset();
			GpuFixture::TearDown();
		}

		// A draw of that colour over all of the target (its program made the first time).
		void drawInto(const std::shared_ptr<gpu::RenderTargetView>& target, const Rgb& colour)
		{
			std::shared_ptr<gpu::PixelShader>& shader = colourPS[colour.r / 255 + 2 * (colour.g / 255) + 4 * (colour.b / 255)];
			if (!shader)
			{
				char source[160];
				std::snprintf(source, sizeof source,
					"#version 330 core\nlayout(location = 0) out vec4 color;\nvoid main() { color = vec4(%d.0, %d.0, %d.0, 255.0) / 255.0; }\n",
					colour.r, colour.g, colour.b);
				shader = pixelShader(source);
			}
			context->OMSetRenderTargets(1, &target, nullptr);
			context->PSSetShader(shader);
			context->PSSetShaderResources(0, 1, nullptr);
			context->Draw(6, 0);
		}

		// A draw into the scratch target that samples the view's texture.
		void drawSampling(const std::shared_ptr<gpu::ShaderResourceView>& view)
		{
			context->OMSetRenderTargets(1, &scratch, nullptr);
			context->PSSetShader(samplePS);
			context->PSSetShaderResources(0, 1, &view);
			context->Draw(6, 0);
		}

		std::shared_ptr<gpu::ShaderResourceView> viewOf(const std::shared_ptr<gpu::Texture2D>& texture)
		{
			std::shared_ptr<gpu::ShaderResourceView> view;
			EXPECT_EQ(device.createShaderResourceView(texture, view), gpu::Result::Ok);
			return view;
		}

		// A picture of that colour drawn into buffer 0 and presented: the present is queued.
		void presentDrawn(const Rgb& colour)
		{
			drawInto(bufferTarget, colour);
			ASSERT_EQ(chain->present(0), gpu::Result::Ok);
			ASSERT_TRUE(chain->hasQueuedPresent());
		}

		// From now on the window is read at each swap.
		void readWindow()
		{
			gpu::SwapChain::SetPresentedPictureReader([this](const std::vector<uint8_t>& rgba, uint32_t, uint32_t) {
				shown.push_back(rgba);
			});
		}

		std::shared_ptr<gpu::SwapChain> chain;
		std::shared_ptr<gpu::RenderTargetView> scratch;
		std::shared_ptr<gpu::Texture2D> staging;
		std::shared_ptr<gpu::PixelShader> colourPS[8];
		std::shared_ptr<gpu::PixelShader> samplePS;
		std::shared_ptr<gpu::Texture2D> buffer;
		std::shared_ptr<gpu::RenderTargetView> bufferTarget;
		std::vector<std::vector<uint8_t>> shown;
	};

	TEST_F(QueuedPresent, WhateverComesNextShowsTheQueuedPictureFirst)
	{
		const float blue[4] = { 0, 0, 1, 1 };
		const auto greenTarget = makeTarget(64, 64);
		drawInto(greenTarget, Green);
		const auto greenView = viewOf(greenTarget->texture());
		drawInto(bufferTarget, Green); // every program made ahead
		struct Case
		{
			const char* name;
			std::function<void()> then;
		};
		const Case cases[] = {
			{ "the next present", [&] { EXPECT_EQ(chain->present(0), gpu::Result::Ok); } },
			{ "a draw into buffer 0", [&] { drawInto(bufferTarget, Green); } },
			{ "a draw that samples a render target", [&] { drawSampling(greenView); } },
			{ "a copy into buffer 0", [&] { context->CopyResource(buffer, greenTarget->texture()); } },
			{ "a clear of buffer 0, copied out", [&] {
				 context->ClearRenderTargetView(bufferTarget, blue);
				 context->CopyResource(staging, buffer);
				 gpu::MappedSubresource mapped;
				 ASSERT_EQ(context->Map(staging, gpu::MapType::Read, false, mapped), gpu::Result::Ok);
				 EXPECT_EQ(static_cast<const uint8_t*>(mapped.data)[2], 255) << "the copy takes the clear";
				 context->Unmap(staging);
			 } },
			{ "a texture made, as a program loading does", [&] { makeTexture(4, 4, gpu::Format::R8G8B8A8_Unorm, gpu::Bind::ShaderResource); } },
			{ "a resize of the buffers", [&] { EXPECT_EQ(chain->resizeBuffers(64, 64), gpu::Result::Ok); } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			shown.clear();
			gpu::SwapChain::SetPresentedPictureReader(nullptr);
			presentDrawn(Red);
			readWindow();
			c.then();
			EXPECT_FALSE(chain->hasQueuedPresent());
			ASSERT_FALSE(shown.empty());
			EXPECT_TRUE(AllOf(shown[0], Red));
			// The resize made buffer 0 anew.
			ASSERT_EQ(chain->getBuffer(buffer), gpu::Result::Ok);
			ASSERT_EQ(device.createRenderTargetView(buffer, bufferTarget), gpu::Result::Ok);
		}
	}

	// What the frame draws before it samples a render target leaves the present queued, the
	// frame's clear of buffer 0 too; the window then shows each picture in turn.
	TEST_F(QueuedPresent, DrawsThatNeitherSampleATargetNorChangeTheBufferLeaveItQueued)
	{
		const uint8_t texel[4] = { 0, 0, 255, 255 };
		const gpu::SubresourceData data{ texel, 4 };
		const auto plainView = viewOf(makeTexture(1, 1, gpu::Format::R8G8B8A8_Unorm, gpu::Bind::ShaderResource, &data));
		drawInto(scratch, Green);
		drawSampling(plainView);
		presentDrawn(Red);
		readWindow();
		const float blue[4] = { 0, 0, 1, 1 };
		context->ClearRenderTargetView(bufferTarget, blue);
		drawSampling(plainView);
		drawInto(scratch, Green);
		EXPECT_TRUE(chain->hasQueuedPresent());
		EXPECT_TRUE(shown.empty());
		// The buffer holds the clear alone, which the present after the queued one shows.
		ASSERT_EQ(chain->present(0), gpu::Result::Ok);
		ASSERT_EQ(shown.size(), 2u);
		EXPECT_TRUE(AllOf(shown[0], Red));
		EXPECT_TRUE(AllOf(shown[1], Blue));
	}

	TEST_F(QueuedPresent, AQueuedPresentThatFailsMakesTheNextPresentFail)
	{
		presentDrawn(Red);
		// A GL error at the swap fails the present, as a lost context would.
		gpu::SwapChain::SetPresentedPictureReader([](const std::vector<uint8_t>&, uint32_t, uint32_t) { glEnable(0xFFFF); });
		drawInto(bufferTarget, Green);
		EXPECT_FALSE(chain->hasQueuedPresent());
		gpu::SwapChain::SetPresentedPictureReader(nullptr);
		EXPECT_EQ(chain->present(0), gpu::Result::Fail);
		EXPECT_EQ(chain->present(0), gpu::Result::Ok);
	}

	TEST_F(QueuedPresent, OnAGpuDriverEveryPresentIsMadeAtOnce)
	{
		gpu::SetRendererTakenForHardware(true);
		drawInto(bufferTarget, Red);
		ASSERT_EQ(chain->present(0), gpu::Result::Ok);
		EXPECT_FALSE(chain->hasQueuedPresent());
	}

	// The game's frames on the software device: a 2-D frame, whose FXAA samples its target, and a
	// 3-D one, whose light pass samples the G-Buffer, each make the last frame's present before
	// they change the picture.
	class QueuedFrames : public GraphicsFixture
	{
	protected:
		void TearDown() override
		{
			gpu::SwapChain::SetPresentedPictureReader(nullptr);
			GraphicsFixture::TearDown();
		}
	};

	TEST_F(QueuedFrames, EachFrameReachesTheWindowBeforeTheNextChangesItsPicture)
	{
		SDL_ShowWindow(window);
		gpu::SwapChain* chain = graphics->swapChain().swapChain();
		ASSERT_NE(chain, nullptr);
		std::vector<Image> drawn;
		std::vector<std::vector<uint8_t>> shown;
		// Draws a frame and keeps its picture.
		const auto frame = [&](const Color& colour, const bool sphere) {
			graphics->clear();
			OrvexEngine::GetSprite()->drawRect(0, 0, 32, 48, colour);
			if (sphere)
			{
				Sphere(Vec3(0, 1, 2), 1.5).draw(ColorF(0.2, 0.9, 0.4, 1));
			}
			ASSERT_TRUE(graphics->render());
			ASSERT_TRUE(graphics->swapChain().captureScreen());
			drawn.push_back(graphics->getScreenshot());
		};
		frame(Color(255, 0, 0, 255), false);
		ASSERT_TRUE(graphics->present());
		EXPECT_TRUE(chain->hasQueuedPresent());
		gpu::SwapChain::SetPresentedPictureReader([&](const std::vector<uint8_t>& rgba, uint32_t, uint32_t) {
			shown.push_back(rgba);
		});
		frame(Color(0, 0, 255, 255), true);
		ASSERT_EQ(shown.size(), 1u) << "the 3-D frame made the 2-D frame's present";
		gpu::SwapChain::SetPresentedPictureReader(nullptr);
		ASSERT_TRUE(graphics->present());
		gpu::SwapChain::SetPresentedPictureReader([&](const std::vector<uint8_t>& rgba, uint32_t, uint32_t) {
			shown.push_back(rgba);
		});
		frame(Color(0, 255, 0, 255), false);
		ASSERT_EQ(shown.size(), 2u) << "the 2-D frame made the 3-D frame's present";
		ASSERT_EQ(drawn.size(), 3u);
		for (size_t f = 0; f < 2; ++f)
		{
			SCOPED_TRACE(f);
			const Image& want = drawn[f];
			ASSERT_EQ(shown[f].size(), size_t(want.width()) * want.height() * 4);
			for (size_t i = 0; i < size_t(want.width()) * want.height(); ++i)
			{
				// The picture is the colour; whether the window keeps alpha is its own affair.
				const Color w = want.data()[i];
				ASSERT_EQ(Color(shown[f][i * 4], shown[f][i * 4 + 1], shown[f][i * 4 + 2], w.a), w) << "pixel " << i;
			}
		}
		EXPECT_NE(drawn[0].data()[0], drawn[1].data()[0]);
	}
}
