// A pixel program that writes ORVEX_CLEARED_TARGET where it would discard: on the software device
// a draw whose one target holds only its clear colour runs it with the macro defined as that
// colour, wherever such a pixel leaves the target as a discard would. A clear left to the next
// draw is not done, and its colour reaches that draw as "PSTargetClear1".
#include <cstring>
#include <map>
#include <gtest/gtest.h>
#include "gpu/GpuFixture.hpp"

namespace orx::test
{
	namespace
	{
		// Blue where the program runs with the macro, red where it runs without.
		const std::string WhichPS = R"(#version 330 core
layout(location = 0) out vec4 color;
void main()
{
#ifdef ORVEX_CLEARED_TARGET
	color = vec4(0.0, 0.0, 1.0, 1.0);
#else
	color = vec4(1.0, 0.0, 0.0, 1.0);
#endif
}
)";

		// The left half keeps the target, the right half is green.
		const std::string KeepLeftPS = R"(#version 330 core
in vec2 uv;
layout(location = 0) out vec4 color;
void main()
{
	if (uv.x < 0.5)
	{
#ifdef ORVEX_CLEARED_TARGET
		color = ORVEX_CLEARED_TARGET;
		return;
#else
		discard;
#endif
	}
	color = vec4(0.0, 1.0, 0.0, 1.0);
}
)";

		enum class Setting { OnlyCleared, DrawnSinceClear, Blending, DepthWritten, DepthBoundNotWritten, TwoTargets, TakenForHardware };

		struct Case
		{
			const char* name;
			Setting setting;
			bool withMacro;
		};

		const Case Cases[] = {
			{ "only its clear colour", Setting::OnlyCleared, true },
			{ "drawn since its clear", Setting::DrawnSinceClear, false },
			{ "blending on", Setting::Blending, false },
			{ "depth written", Setting::DepthWritten, false },
			{ "depth bound, not written", Setting::DepthBoundNotWritten, true },
			{ "two targets", Setting::TwoTargets, false },
			{ "renderer taken for a GPU", Setting::TakenForHardware, false },
		};
	}

	class ClearedTarget : public GpuFixture
	{
	protected:
		std::shared_ptr<gpu::VertexShader> passVS()
		{
			if (!vertex)
			{
				vertex = vertexShader(PassVS);
			}
			return vertex;
		}

		// One shader object a source, so that draws of one source share its program.
		std::shared_ptr<gpu::PixelShader> shader(const std::string& source)
		{
			auto& held = pixelShaders[source];
			if (!held)
			{
				held = pixelShader(source);
			}
			return held;
		}

		void depthState(const bool write)
		{
			gpu::DepthStencilDesc desc;
			desc.depthFunc = 8; // ALWAYS
			desc.depthWriteMask = write ? 1 : 0;
			std::shared_ptr<gpu::DepthStencilState> state;
			ASSERT_EQ(device.createDepthStencilState(desc, state), gpu::Result::Ok);
			context->OMSetDepthStencilState(state, 0);
		}

		std::shared_ptr<gpu::DepthStencilView> depthTarget()
		{
			auto texture = makeTexture(4, 4, gpu::Format::D24_Unorm_S8_Uint, gpu::Bind::DepthStencil);
			std::shared_ptr<gpu::DepthStencilView> view;
			EXPECT_EQ(device.createDepthStencilView(texture, view), gpu::Result::Ok);
			return view;
		}

		// Target 0's bytes after one full-target draw of ps over its clear.
		std::vector<uint8_t> drawOver(const std::string& ps, const Setting setting, const float clear[4],
			const uint32_t format = gpu::Format::R8G8B8A8_Unorm)
		{
			auto target = makeTarget(4, 4, format);
			auto second = makeTarget(4, 4, format);
			context->ClearRenderTargetView(target, clear);
			context->ClearRenderTargetView(second, clear);
			viewport(4, 4);
			context->VSSetShader(passVS());
			bindPositionUV(PassVS, vertexBuffer(FullQuad));
			if (setting == Setting::DrawnSinceClear)
			{
				context->OMSetRenderTargets(1, &target, nullptr);
				context->PSSetShader(shader(WhichPS));
				context->Draw(6, 0);
				context->ClearRenderTargetView(second, clear);
			}
			if (setting == Setting::Blending)
			{
				gpu::BlendDesc desc;
				desc.target[0].enable = true;
				std::shared_ptr<gpu::BlendState> blend;
				EXPECT_EQ(device.createBlendState(desc, blend), gpu::Result::Ok);
				const float factor[4] = { 1, 1, 1, 1 };
				context->OMSetBlendState(blend, factor, 0xFFFFFFFF);
			}
			if (setting == Setting::TakenForHardware)
			{
				gpu::SetRendererTakenForHardware(true);
			}
			const std::shared_ptr<gpu::RenderTargetView> targets[2] = { target, second };
			const bool depth = setting == Setting::DepthWritten || setting == Setting::DepthBoundNotWritten;
			if (depth)
			{
				depthState(setting == Setting::DepthWritten);
			}
			context->OMSetRenderTargets(setting == Setting::TwoTargets ? 2 : 1, targets, depth ? depthTarget() : nullptr);
			context->PSSetShader(shader(ps));
			context->Draw(6, 0);
			std::vector<uint8_t> pixels = readBack(target->texture());
			gpu::SetRendererTakenForHardware(false);
			context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFF);
			context->OMSetDepthStencilState(nullptr, 0);
			return pixels;
		}

		std::shared_ptr<gpu::VertexShader> vertex;
		std::map<std::string, std::shared_ptr<gpu::PixelShader>> pixelShaders;
	};

	TEST_F(ClearedTarget, TheMacroIsDefinedOnlyWhereTheTargetHoldsItsClearColourAlone)
	{
		const float clear[4] = { 0, 0, 0, 0 };
		for (const Case& c : Cases)
		{
			SCOPED_TRACE(c.name);
			const std::vector<uint8_t> pixels = drawOver(WhichPS, c.setting, clear);
			ASSERT_EQ(pixels.size(), 4u * 4 * 4);
			EXPECT_EQ(pixels[0], c.withMacro ? 0 : 255);
			EXPECT_EQ(pixels[2], c.withMacro ? 255 : 0);
		}
	}

	// The clear colour written by the program is, byte for byte, the one the clear left.
	TEST_F(ClearedTarget, KeptPixelsHoldTheClearsOwnBytes)
	{
		struct Target
		{
			const char* name;
			uint32_t format;
		};
		const Target formats[] = {
			{ "8-bit", gpu::Format::R8G8B8A8_Unorm },
			{ "half float", gpu::Format::R16G16B16A16_Float },
		};
		const float colours[][4] = {
			{ 0.5f, 1.0f / 3, 0.2f, 0.7f },
			{ 0.043f, 0.0862745f, 0.12941177f, 0.2799f },
			{ 1.5f, -0.25f, 0.001f, 1.0f },
		};
		for (const Target& f : formats)
		{
			for (const auto& colour : colours)
			{
				SCOPED_TRACE(std::string(f.name) + " " + std::to_string(colour[0]));
				auto reference = makeTarget(4, 4, f.format);
				context->ClearRenderTargetView(reference, colour);
				const std::vector<uint8_t> cleared = readBack(reference->texture());
				const std::vector<uint8_t> drawn = drawOver(KeepLeftPS, Setting::OnlyCleared, colour, f.format);
				ASSERT_EQ(drawn.size(), cleared.size());
				const size_t pixel = cleared.size() / 16;
				for (size_t y = 0; y < 4; ++y)
				{
					for (size_t x = 0; x < 4; ++x)
					{
						const size_t at = (y * 4 + x) * pixel;
						if (x < 2)
						{
							EXPECT_EQ(std::memcmp(&drawn[at], &cleared[at], pixel), 0) << x << "," << y;
						}
						else
						{
							EXPECT_NE(std::memcmp(&drawn[at], &cleared[at], pixel), 0) << x << "," << y;
						}
					}
				}
			}
		}
	}

	// Past eight clear colours a program no longer links a variant for each new one.
	TEST_F(ClearedTarget, ANinthClearColourDiscardsAsTheSourceDoes)
	{
		for (int i = 0; i < 9; ++i)
		{
			const float clear[4] = { 0.0f, 0.0f, 0.0f, static_cast<float>(i) / 16 };
			const std::vector<uint8_t> pixels = drawOver(WhichPS, Setting::OnlyCleared, clear);
			ASSERT_EQ(pixels.size(), 4u * 4 * 4);
			EXPECT_EQ(pixels[2], i < 8 ? 255 : 0) << "colour " << i;
		}
	}

	TEST_F(ClearedTarget, AClearLeftToTheDrawIsNotDoneAndItsColourReachesTheProgram)
	{
		// Target 1 gets "PSTargetClear1" on the left half; the right half is discarded, so it
		// shows whether the clear was done.
		const std::string LeftPS = R"(#version 330 core
in vec2 uv;
uniform vec4 PSTargetClear1;
layout(location = 0) out vec4 color;
layout(location = 1) out vec4 second;
void main()
{
	if (uv.x >= 0.5)
	{
		discard;
	}
	color = vec4(1.0);
	second = PSTargetClear1;
}
)";
		struct Case
		{
			const char* name;
			bool leftToDraw;
			uint8_t right; // red channel of target 1's right half
		};
		const Case cases[] = { { "clear done", false, 255 }, { "clear left to the draw", true, 0 } };
		const std::string GreenPS = R"(#version 330 core
layout(location = 0) out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0); }
)";
		const float red[4] = { 1, 0, 0, 1 };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			auto first = makeTarget(4, 4);
			auto second = makeTarget(4, 4);
			// Green drawn in, so that a clear not done leaves green; then the clear to red.
			viewport(4, 4);
			context->VSSetShader(passVS());
			bindPositionUV(PassVS, vertexBuffer(FullQuad));
			context->OMSetRenderTargets(1, &second, nullptr);
			context->PSSetShader(shader(GreenPS));
			context->Draw(6, 0);
			context->ClearRenderTargetView(second, red);
			const std::shared_ptr<gpu::RenderTargetView> targets[2] = { first, second };
			context->OMSetRenderTargets(2, targets, nullptr);
			if (c.leftToDraw)
			{
				context->LeaveClearToDraw(second);
			}
			context->PSSetShader(shader(LeftPS));
			context->Draw(6, 0);
			const std::vector<uint8_t> pixels = readBack(second->texture());
			ASSERT_EQ(pixels.size(), 4u * 4 * 4);
			for (size_t y = 0; y < 4; ++y)
			{
				for (size_t x = 0; x < 4; ++x)
				{
					const uint8_t* p = &pixels[(y * 4 + x) * 4];
					EXPECT_EQ(p[0], x < 2 ? 255 : c.right) << x << "," << y;
					EXPECT_EQ(p[1], x < 2 ? 0 : 255 - c.right) << x << "," << y;
				}
			}
		}
	}
}
