// Clearing a target again to the value it already holds is skipped; whatever wrote to it in
// between (a draw, a copy, another clear) makes the next clear happen. A present of a back
// buffer that holds only its clear colour clears the window instead of blitting. A target made
// without contents gets its storage at its first use; the clears before that give it the bytes
// a clear of made storage gives.
#include <array>
#include <optional>
#include <gtest/gtest.h>
#include "gpu/GpuFixture.hpp"
#include "gpu/GraphicsFixture.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"

namespace orx::test
{
	namespace
	{
		// Depth from TEXCOORD.x, so a quad can be put at any depth.
		const std::string DepthVS = R"(#version 330 core
in vec2 POSITION;
in vec2 TEXCOORD;
void main() { gl_Position = vec4(POSITION, TEXCOORD.x, 1.0); }
)";

		// A constant colour, so a covered pixel reads back as 0, 255, 0, 255 and cannot be taken
		// for a red, blue or black clear.
		const std::string GreenPS = R"(#version 330 core
layout(location = 0) out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0); }
)";

		std::vector<float> QuadAt(const float z)
		{
			// A vertex is four floats, position then texture coordinate, so elements 2, 6, 10 and
			// so on are the TEXCOORD.x that DepthVS puts out as z. QuadAt(0.3f) is the full quad
			// lying flat at depth 0.3.
			std::vector<float> quad = FullQuad;
			for (size_t i = 2; i < quad.size(); i += 4)
			{
				quad[i] = z;
			}
			return quad;
		}

		enum class Step { ClearRed, ClearBlue, DrawGreen, CopyGreenIn };
	}

	class RepeatedClearFixture : public GpuFixture
	{
	protected:
		void SetUp() override
		{
			GpuFixture::SetUp();
			// A fatal assertion in the base SetUp returns from that function alone, so the failure
			// is asked for here before the device and context are used.
			if (HasFatalFailure())
			{
				return;
			}
			target = makeTarget(4, 4);
			green = makeTarget(4, 4);
			const float g[4] = { 0, 1, 0, 1 };
			// This is the source of the copies in the tests below; they read from it and never
			// draw into it, so it stays green for the whole test.
			context->ClearRenderTargetView(green, g);
			viewport(4, 4);
			context->VSSetShader(vertexShader(DepthVS));
			context->PSSetShader(pixelShader(GreenPS));
		}

		// Depth function and writes; the stencil test always on, REPLACE with 1 when it writes.
		void depthState(const int32_t func, const bool write, const bool stencilWrite, const int32_t stencilFunc,
			const uint32_t stencilRef)
		{
			gpu::DepthStencilDesc desc;
			desc.depthFunc = func;
			desc.depthWriteMask = write ? 1 : 0;
			desc.stencilEnable = true;
			desc.stencilWriteMask = stencilWrite ? 0xFF : 0;
			// Operations 1 and 3 are keep and replace. The third one applies where both tests
			// pass, so stencilRef is stored there, and the other two leave the stencil alone.
			// Front and back are the same, so the winding of the quad does not matter.
			desc.front = desc.back = { 1, 1, stencilWrite ? 3 : 1, stencilFunc };
			std::shared_ptr<gpu::DepthStencilState> state;
			ASSERT_EQ(device.createDepthStencilState(desc, state), gpu::Result::Ok);
			context->OMSetDepthStencilState(state, stencilRef);
		}

		void drawAt(const float z)
		{
			// Draws the six vertices of the quad with whatever targets, depth state and pixel
			// shader are bound, so the caller sets those first.
			bindPositionUV(DepthVS, vertexBuffer(QuadAt(z)));
			context->Draw(6, 0);
		}

		// Whether a quad at depth 0.5 passes a LESS test and a stencil EQUAL 0 test everywhere.
		bool probePasses()
		{
			// The target starts black, so a green channel of 255 afterwards means the probe passed
			// at that pixel. The probe writes neither depth nor stencil. Over depth 1.0 it passes,
			// as 0.5 < 1.0; over 0.25 or 0.3 it fails, and so it does wherever the stencil is not
			// 0.
			const float black[4] = { 0, 0, 0, 1 };
			context->ClearRenderTargetView(target, black);
			context->OMSetRenderTargets(1, &target, depth);
			depthState(2, false, false, 3, 0); // depth LESS, stencil EQUAL 0
			drawAt(0.5f);
			const auto bytes = readBack(target->texture());
			for (size_t i = 0; i < bytes.size(); i += 4)
			{
				// Byte 1 of a pixel is green. One rejected pixel is enough to answer false.
				if (bytes[i + 1] != 255)
				{
					return false;
				}
			}
			return true;
		}

		std::shared_ptr<gpu::RenderTargetView> target;
		std::shared_ptr<gpu::RenderTargetView> green;
		// Empty after SetUp; the depth test makes a new one for each case, and probePasses binds
		// whichever is current.
		std::shared_ptr<gpu::DepthStencilView> depth;
	};

	TEST_F(RepeatedClearFixture, ColourAfterEachSequenceIsWhatClearingEveryTimeGives)
	{
		struct Case
		{
			const char* name;
			std::vector<Step> steps;
			std::array<uint8_t, 4> expected;
		};
		const std::array<uint8_t, 4> red = { 255, 0, 0, 255 };
		const std::array<uint8_t, 4> greenPixel = { 0, 255, 0, 255 };
		const std::array<uint8_t, 4> blue = { 0, 0, 255, 255 };
		// Each row ends in the colour that plain clearing would leave. In "a draw between" the
		// target holds red, then green, then red; if the last clear were skipped because red was
		// remembered from the first, the pixels would read green. The rows ending in blue or green
		// check the opposite, that a repeated clear does not hide what follows it.
		const Case cases[] = {
			{ "red twice", { Step::ClearRed, Step::ClearRed }, red },
			{ "a draw between", { Step::ClearRed, Step::DrawGreen, Step::ClearRed }, red },
			{ "a copy between", { Step::ClearRed, Step::CopyGreenIn, Step::ClearRed }, red },
			{ "another colour between", { Step::ClearRed, Step::ClearBlue, Step::ClearRed }, red },
			{ "blue after red", { Step::ClearRed, Step::ClearRed, Step::ClearBlue }, blue },
			{ "a draw after a repeated clear", { Step::ClearRed, Step::ClearRed, Step::DrawGreen }, greenPixel },
			{ "frames drawn and empty", { Step::ClearRed, Step::DrawGreen, Step::ClearRed, Step::ClearRed, Step::DrawGreen,
				Step::ClearRed }, red },
		};
		gpu::DepthStencilDesc noDepth;
		// The colour draws bind no depth view, so depth testing is turned off and the quad covers
		// all 16 pixels.
		noDepth.depthEnable = false;
		std::shared_ptr<gpu::DepthStencilState> off;
		ASSERT_EQ(device.createDepthStencilState(noDepth, off), gpu::Result::Ok);
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// A target of its own per case: nothing is known about its contents.
			target = makeTarget(4, 4);
			for (const Step step : c.steps)
			{
				const float r[4] = { 1, 0, 0, 1 };
				const float b[4] = { 0, 0, 1, 1 };
				switch (step)
				{
				case Step::ClearRed: context->ClearRenderTargetView(target, r); break;
				case Step::ClearBlue: context->ClearRenderTargetView(target, b); break;
				case Step::DrawGreen:
					// The target was made anew for this case, so it has to be bound here; the
					// binding of an earlier case points at another texture.
					context->OMSetRenderTargets(1, &target, nullptr);
					context->OMSetDepthStencilState(off, 0);
					drawAt(0.5f);
					break;
				// A copy of the whole texture changes the target without binding it or drawing, so
				// it has to end what is remembered of the last clear by itself.
				case Step::CopyGreenIn: context->CopyResource(target->texture(), green->texture()); break;
				}
			}
			const auto bytes = readBack(target->texture());
			for (size_t i = 0; i < bytes.size(); i += 4)
			{
				// The extra parentheses keep the commas of the braced array from being read as
				// separate macro arguments.
				ASSERT_EQ((std::array<uint8_t, 4>{ bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3] }), c.expected)
					<< "pixel " << i / 4;
			}
		}
	}

	TEST_F(RepeatedClearFixture, DepthAndStencilAfterEachSequenceAreWhatClearingEveryTimeGives)
	{
		// The two Clear steps with both flags set the stencil to 0, the depth-only clear leaves it
		// alone, and each draw step changes at most one of depth and stencil. This lets a case
		// tell which of the two was handled wrongly.
		enum class DepthStep { Clear1, Clear025, ClearDepthOnly1, DrawWritingDepth, DrawWithoutWrites, DrawWritingStencil };
		struct Case
		{
			const char* name;
			std::vector<DepthStep> steps;
			bool probePasses;
		};
		// The last column is what the probe at 0.5 must find. After "a depth write after" the
		// depth is 0.3, and 0.5 < 0.3 is false. "Held by a draw that writes nothing" ends at 0.25
		// and fails in the same way. "A depth-only clear keeps the stencil" ends at depth 1.0,
		// which would pass, but the stencil is still 1, so the EQUAL 0 test rejects it. With no
		// storage yet, the stencil that nobody cleared must count as 0.
		const Case cases[] = {
			{ "cleared twice", { DepthStep::Clear1, DepthStep::Clear1 }, true },
			{ "a depth write between", { DepthStep::Clear1, DepthStep::DrawWritingDepth, DepthStep::Clear1 }, true },
			{ "a depth write after", { DepthStep::Clear1, DepthStep::Clear1, DepthStep::DrawWritingDepth }, false },
			{ "another depth between", { DepthStep::Clear1, DepthStep::Clear025, DepthStep::Clear1 }, true },
			{ "held by a draw that writes nothing", { DepthStep::Clear025, DepthStep::DrawWithoutWrites, DepthStep::Clear025 },
				false },
			{ "a stencil write between", { DepthStep::Clear1, DepthStep::DrawWritingStencil, DepthStep::Clear1 }, true },
			{ "a depth-only clear keeps the stencil", { DepthStep::Clear1, DepthStep::DrawWritingStencil,
				DepthStep::ClearDepthOnly1 }, false },
			{ "a depth-only clear of a buffer with no storage yet", { DepthStep::ClearDepthOnly1 }, true },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// A new texture per case, so neither depth, stencil nor remembered clear values pass
			// from one case to the next.
			auto depthTexture = makeTexture(4, 4, gpu::Format::D24_Unorm_S8_Uint, gpu::Bind::DepthStencil);
			ASSERT_EQ(device.createDepthStencilView(depthTexture, depth), gpu::Result::Ok);
			for (const DepthStep step : c.steps)
			{
				constexpr uint32_t Both = gpu::ClearFlag::Depth | gpu::ClearFlag::Stencil;
				switch (step)
				{
				case DepthStep::Clear1: context->ClearDepthStencilView(depth, Both, 1.0f, 0); break;
				case DepthStep::Clear025: context->ClearDepthStencilView(depth, Both, 0.25f, 0); break;
				case DepthStep::ClearDepthOnly1: context->ClearDepthStencilView(depth, gpu::ClearFlag::Depth, 1.0f, 0); break;
				case DepthStep::DrawWritingDepth:
					context->OMSetRenderTargets(1, &target, depth);
					// The reference is 1, but the stencil write mask is 0, so this step leaves
					// depth 0.3 and an unchanged stencil.
					depthState(8, true, false, 8, 1); // ALWAYS
					drawAt(0.3f);
					break;
				case DepthStep::DrawWithoutWrites:
					context->OMSetRenderTargets(1, &target, depth);
					// The depth view is bound and the quad passes, yet both masks are 0, so the
					// contents stay at the last clear and a following clear to the same values has
					// nothing to change.
					depthState(8, false, false, 8, 1);
					drawAt(0.3f);
					break;
				case DepthStep::DrawWritingStencil:
					context->OMSetRenderTargets(1, &target, depth);
					// Here the stencil becomes 1 and the depth stays as it was. The 0.9 of the
					// quad has no effect, as the test is ALWAYS and depth writes are off.
					depthState(8, false, true, 8, 1);
					drawAt(0.9f);
					break;
				}
			}
			// probePasses clears and binds the colour target itself, so it needs nothing from the
			// steps but the state of the depth buffer.
			EXPECT_EQ(probePasses(), c.probePasses);
		}
	}

	// A clear kept for later is done before whatever next draws into part of the target, reads it or
	// samples it; a discard drops it and what the target is known to hold.
	TEST_F(RepeatedClearFixture, AKeptClearIsThereForWhateverComesNext)
	{
		// One shader serves one target and three: with a single target bound, outputs 1 and 2 go
		// nowhere. White differs in at least one channel from each clear colour used below.
		const std::string WhitePS = R"(#version 330 core
layout(location = 0) out vec4 a;
layout(location = 1) out vec4 b;
layout(location = 2) out vec4 c;
void main() { a = vec4(1.0); b = vec4(1.0); c = vec4(1.0); }
)";
		std::vector<float> leftHalf = QuadAt(0.5f);
		for (size_t i = 0; i < leftHalf.size(); i += 4)
		{
			// Maps x from -1..1 to -1..0: -1 stays -1 and 1 becomes 0. The quad then covers
			// columns 0 and 1 of a 4 pixel wide target, and columns 2 and 3 show what the clear
			// left.
			leftHalf[i] = (leftHalf[i] - 1) / 2;
		}
		gpu::DepthStencilDesc noDepth;
		noDepth.depthEnable = false;
		std::shared_ptr<gpu::DepthStencilState> off;
		ASSERT_EQ(device.createDepthStencilState(noDepth, off), gpu::Result::Ok);
		// The lambda below does not set a depth state, so it relies on this one being bound.
		context->OMSetDepthStencilState(off, 0);
		const auto drawLeftHalf = [&](const uint32_t count, const std::shared_ptr<gpu::RenderTargetView>* targets) {
			context->OMSetRenderTargets(count, targets, nullptr);
			context->PSSetShader(pixelShader(WhitePS));
			bindPositionUV(DepthVS, vertexBuffer(leftHalf));
			context->Draw(6, 0);
		};
		// Each pixel of a 4 x 4 target: white on the left half, the colour on the right.
		const auto expectHalves = [&](const std::vector<uint8_t>& bytes, const std::array<uint8_t, 4>& right) {
			// 4 x 4 pixels of 4 bytes. Checked first because the loop reads up to byte 63.
			ASSERT_EQ(bytes.size(), 64u);
			for (size_t i = 0; i < 16; ++i)
			{
				// i % 4 is the column: pixel 5 is in column 1 and must be white, pixel 6 is in
				// column 2 and must keep the clear colour.
				const std::array<uint8_t, 4> want = i % 4 < 2 ? std::array<uint8_t, 4>{ 255, 255, 255, 255 } : right;
				EXPECT_EQ((std::array<uint8_t, 4>{ bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3] }), want)
					<< "pixel " << i;
			}
		};
		const float red[4] = { 1, 0, 0, 1 };
		const float blue[4] = { 0, 0, 1, 1 };
		// A half in 8 bits is 127.5, expected below as 128. The alpha of 0 shows that the clear
		// sets alpha too, while the white half gets 255.
		const float grey[4] = { 0.5f, 0.5f, 0.5f, 0 };
		{
			SCOPED_TRACE("three targets drawn in part, each cleared to its own colour");
			std::shared_ptr<gpu::RenderTargetView> three[3] = { makeTarget(4, 4), makeTarget(4, 4), makeTarget(4, 4) };
			context->ClearRenderTargetView(three[0], red);
			context->ClearRenderTargetView(three[1], blue);
			context->ClearRenderTargetView(three[2], grey);
			// One draw is the first use of all three targets, so three waiting clears with
			// different colours have to be done before it, each on its own target.
			drawLeftHalf(3, three);
			expectHalves(readBack(three[0]->texture()), { 255, 0, 0, 255 });
			expectHalves(readBack(three[1]->texture()), { 0, 0, 255, 255 });
			expectHalves(readBack(three[2]->texture()), { 128, 128, 128, 0 });
		}
		{
			SCOPED_TRACE("cleared while bound, between two draws");
			drawLeftHalf(1, &target);
			// Nothing is bound again between these draws, so the clear that follows has to be
			// noticed by the next Draw itself and not by a call that sets targets.
			context->Draw(6, 0);
			context->ClearRenderTargetView(target, blue);
			context->Draw(6, 0);
			// Blue on the right shows that the clear came after the first two draws; white on the
			// left shows that it came before the third.
			expectHalves(readBack(target->texture()), { 0, 0, 255, 255 });
		}
		{
			SCOPED_TRACE("sampled before anything draws into it");
			context->ClearRenderTargetView(target, red);
			// Here the target is read as a texture and not drawn into. Red in the whole picture
			// means that the clear was done before the sampling.
			const auto bytes = drawSampled(PassVS, SamplePS, FullQuad, target->texture(), 0, 4, 4);
			for (size_t i = 0; i < bytes.size(); i += 4)
			{
				ASSERT_EQ((std::array<uint8_t, 4>{ bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3] }),
					(std::array<uint8_t, 4>{ 255, 0, 0, 255 })) << "pixel " << i / 4;
			}
			// drawSampled was given another vertex shader, so the viewport and DepthVS are set
			// again for the next block; drawLeftHalf sets its own pixel shader.
			viewport(4, 4);
			context->VSSetShader(vertexShader(DepthVS));
		}
		{
			SCOPED_TRACE("the same clear again after a discard");
			context->ClearRenderTargetView(target, red);
			// After a discard the contents are undefined. If the first red were still taken as
			// known, the next clear would be skipped and the right half could hold anything.
			context->DiscardView(target);
			context->ClearRenderTargetView(target, red);
			drawLeftHalf(1, &target);
			expectHalves(readBack(target->texture()), { 255, 0, 0, 255 });
		}
	}

	TEST_F(RepeatedClearFixture, ClearsBeforeTheStorageIsMadeGiveTheBytesOfClearsAfter)
	{
		struct Case
		{
			const char* name;
			uint32_t format;
			uint32_t samples;
			float colour[4];
		};
		// The values are picked for where two ways of clearing could part. 0.5 in ten bits is
		// 511.5, halfway between 511 and 512, so different rounding would show. 2.0 lies above the
		// range of normalised formats and must not be clamped in a float one.
		const Case cases[] = {
			{ "8-bit colour", gpu::Format::R8G8B8A8_Unorm, 1, { 0.2f, 0.4f, 0.6f, 1.0f } },
			{ "half floats", gpu::Format::R16G16B16A16_Float, 1, { 0.1f, 0.5f, 2.0f, 0.7f } },
			{ "one float", gpu::Format::R32_Float, 1, { 0.3f, 0, 0, 0 } },
			{ "10-10-10-2 at a half", gpu::Format::R10G10B10A2_Unorm, 1, { 0.5f, 0.5f, 0.5f, 0 } },
			{ "4 samples", gpu::Format::R8G8B8A8_Unorm, 4, { 11 / 255.f, 22 / 255.f, 33 / 255.f, 1 } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const auto make = [&] {
				gpu::Texture2DDesc desc;
				// 5 x 3 is neither square nor a power of two, so mixed-up width and height would
				// show.
				desc.width = 5;
				desc.height = 3;
				desc.format = c.format;
				desc.sample = { c.samples, 0 };
				// The multisampled target is not bound as a shader resource; it is read through a
				// resolve instead.
				desc.bindFlags = gpu::Bind::RenderTarget | (c.samples == 1 ? gpu::Bind::ShaderResource : 0u);
				std::shared_ptr<gpu::Texture2D> texture;
				// ASSERT macros need a function that returns void, so the lambda uses EXPECT and a
				// failure shows up as an empty view, which the caller checks before use.
				EXPECT_EQ(device.createTexture2D(desc, nullptr, texture), gpu::Result::Ok);
				std::shared_ptr<gpu::RenderTargetView> view;
				EXPECT_EQ(device.createRenderTargetView(texture, view), gpu::Result::Ok);
				return view;
			};
			const auto late = make();
			const auto early = make();
			ASSERT_TRUE(late && early);
			EXPECT_FALSE(late->texture()->hasStorage());
			// Asking for the GL name makes the storage, so this texture gets a clear of existing
			// storage while the other one has none yet. The name itself is not needed.
			early->texture()->glName();
			ASSERT_TRUE(early->texture()->hasStorage());
			context->ClearRenderTargetView(late, c.colour);
			context->ClearRenderTargetView(early, c.colour);
			EXPECT_FALSE(late->texture()->hasStorage()) << "a clear alone makes no storage";
			const auto bytes = [&](const std::shared_ptr<gpu::RenderTargetView>& view) {
				// A target with several samples is resolved into a plain one of the same format
				// first. A clear gives all samples of a pixel the same value, so the resolve does
				// not alter it.
				if (c.samples == 1)
				{
					return readBack(view->texture());
				}
				const auto resolved = makeTarget(5, 3, c.format);
				context->ResolveSubresource(resolved->texture(), view->texture());
				return readBack(resolved->texture());
			};
			// Reading is the first use that needs the pixels, so the storage is made here and must
			// already carry the clear, as the next line checks.
			const std::vector<uint8_t> lateBytes = bytes(late);
			EXPECT_TRUE(late->texture()->hasStorage());
			// The two are compared with each other and not with fixed numbers, so the test does
			// not depend on how the driver rounds.
			EXPECT_EQ(lateBytes, bytes(early));
		}
	}

	TEST_F(RepeatedClearFixture, ACopyIntoPartOfATargetWithNoStorageKeepsItsClearAround)
	{
		const float red[4] = { 1, 0, 0, 1 };
		context->ClearRenderTargetView(target, red);
		// The case needs a target whose clear is still waiting. SetUp has not touched it, so if
		// this fails, the rest would test something else.
		ASSERT_FALSE(target->texture()->hasStorage());
		gpu::Box box;
		box.right = 2;
		box.bottom = 2;
		// A copy into part of the target cannot stand in for the clear: the 12 pixels around it
		// still have to become red. The 2 x 2 block lands at (1, 1), so it covers columns 1 and 2
		// of rows 1 and 2.
		context->CopySubresourceRegion(target->texture(), 1, 1, green->texture(), box);
		const auto bytes = readBack(target->texture());
		for (uint32_t y = 0; y < 4; ++y)
		{
			for (uint32_t x = 0; x < 4; ++x)
			{
				const bool copied = x >= 1 && x < 3 && y >= 1 && y < 3;
				// Pixel (1, 1) starts at byte (4 + 1) * 4 = 20 and is green, 0 then 255; pixel (0,
				// 0) starts at byte 0 and is red, 255 then 0.
				const size_t i = (y * 4 + x) * 4;
				EXPECT_EQ(bytes[i], copied ? 0 : 255) << x << "," << y;
				EXPECT_EQ(bytes[i + 1], copied ? 255 : 0) << x << "," << y;
			}
		}
	}

	// Until a frame draws into a target it takes no memory: an empty frame none, 2D only "Main"
	// and its depth, 3D the scene's targets and "Main" (the filtered picture goes there with no
	// depth). A resize makes new targets, again with none.
	TEST_F(GraphicsFixture, TargetsTakeStorageOnlyOnceAFrameDrawsIntoThem)
	{
		enum class Draw { Nothing, Rect, Sphere, Resize };
		struct Frame
		{
			const char* name;
			Draw draw;
			bool main;
			bool mainDepth;
			bool scene;
		};
		// The flags tell which targets have storage after the frame, not which ones the frame
		// used. So "empty after it" keeps what the rectangle made. The first sphere finds the
		// depth of "Main" only because the rectangle made it before; after the resize the same
		// sphere leaves it without storage.
		const Frame frames[] = {
			{ "empty", Draw::Nothing, false, false, false },
			{ "a rectangle", Draw::Rect, true, true, false },
			{ "empty after it", Draw::Nothing, true, true, false },
			{ "a sphere", Draw::Sphere, true, true, true },
			{ "a resize", Draw::Resize, false, false, false },
			{ "a sphere after it", Draw::Sphere, true, false, true },
		};
		const D3D11RenderTargetManager& targets = graphics->renderTargets();
		const auto colour = [&](const char16_t* name) {
			const D3D11RenderTarget* t = targets.target(name);
			// A name that is not found counts as having no storage, so the rows that expect true
			// also check that the target exists.
			return t && t->texture()->hasStorage();
		};
		const auto depth = [&](const char16_t* name) {
			const D3D11DepthStencil* d = targets.depthStencil(name);
			return d && d->texture()->hasStorage();
		};
		graphics->clear();
		for (const Frame& frame : frames)
		{
			SCOPED_TRACE(frame.name);
			switch (frame.draw)
			{
			case Draw::Rect: OrvexEngine::GetSprite()->drawRect(0, 0, 32, 48, Color(255, 0, 0, 255)); break;
			case Draw::Sphere: Sphere(Vec3(0, 1, 2), 1.5).draw(ColorF(0.2, 0.9, 0.4, 1)); break;
			// The resize is followed by the render and present of an empty frame, so the row also
			// shows that those make no storage for the new targets.
			case Draw::Resize: ASSERT_TRUE(graphics->ResizeBuffer(40, 30)); break;
			case Draw::Nothing: break;
			}
			ASSERT_TRUE(graphics->render());
			graphics->present();
			// The next frame's clear runs before the checks, so they also cover that a clear alone
			// makes no storage.
			graphics->clear();
			EXPECT_EQ(colour(u"Main"), frame.main);
			EXPECT_EQ(depth(u"Main"), frame.mainDepth);
			for (const char16_t* name : { u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal", u"LightAccumulation", u"Finalized" })
			{
				// Narrows the name character by character for the message, which is enough as the
				// names are plain ASCII.
				EXPECT_EQ(colour(name), frame.scene) << std::string(name, name + std::char_traits<char16_t>::length(name));
			}
			EXPECT_EQ(depth(u"G-Buffer"), frame.scene);
		}
	}

	// Whole frames of the engine, drawn and empty in turn: every frame shows what it drew on the
	// clear colour of that frame, nothing of the frames before.
	TEST_F(GraphicsFixture, EmptyFramesAfterDrawnOnesShowOnlyTheClearColour)
	{
		enum class Frame { Empty, Rect, Sphere, WhiteBackground };
		const Color background(11, 22, 33, 255);
		// The order puts empty frames after a rectangle, after another empty frame, after a sphere
		// and after a change of background, so leftovers of each would show.
		const Frame frames[] = { Frame::Rect, Frame::Empty, Frame::Empty, Frame::Sphere, Frame::Empty, Frame::Rect,
			Frame::WhiteBackground, Frame::Empty, Frame::Sphere, Frame::Empty };
		Color clearColour = background;
		graphics->clear();
		for (size_t f = 0; f < std::size(frames); ++f)
		{
			SCOPED_TRACE("frame " + std::to_string(f));
			switch (frames[f])
			{
			case Frame::Rect: OrvexEngine::GetSprite()->drawRect(0, 0, 32, 48, Color(255, 0, 0, 255)); break;
			case Frame::Sphere: Sphere(Vec3(0, 1, 2), 1.5).draw(ColorF(0.2, 0.9, 0.4, 1)); break;
			case Frame::WhiteBackground:
				// Kept for the frames that follow: from here on they are expected to be white, as
				// the clear colour is not set back.
				clearColour = Color(255, 255, 255, 255);
				graphics->setClearColor(u"Main", ColorF(clearColour));
				graphics->setClearColor(u"Finalized", ColorF(1, 1, 1, 1));
				// The frame was already cleared with the old colour at the end of the previous
				// round, so it has to be cleared again for the new one to show in this frame.
				graphics->clear();
				break;
			case Frame::Empty: break;
			}
			ASSERT_TRUE(graphics->render());
			ASSERT_TRUE(graphics->swapChain().captureScreen());
			const Image& capture = graphics->getScreenshot();
			// The offsets below assume 64 pixels a row: 64 * 24 + 63 is the last pixel of row 24.
			ASSERT_EQ(capture.width(), 64u);
			// The right half: the rectangle covers the left one; the sphere stays off the right edge.
			const Color right = capture.data()[64 * 24 + 63];
			EXPECT_EQ(right, clearColour);
			// Column 8 lies inside the rectangle, which covers columns 0 to 31.
			const Color left = capture.data()[64 * 24 + 8];
			if (frames[f] == Frame::Rect)
			{
				EXPECT_EQ(left, Color(255, 0, 0, 255));
			}
			else if (frames[f] == Frame::Empty || frames[f] == Frame::WhiteBackground)
			{
				EXPECT_EQ(left, clearColour);
				for (size_t i = 0; i < 64 * 48; ++i)
				{
					ASSERT_EQ(capture.data()[i], clearColour) << "pixel " << i;
				}
			}
			const Color centre = capture.data()[64 * 24 + 32];
			if (frames[f] == Frame::Sphere)
			{
				// The sphere is lit, so its exact colour is not fixed here; it is enough that it
				// differs from the clear colour.
				EXPECT_NE(centre, clearColour) << "the sphere is in the middle";
			}
			graphics->present();
			graphics->clear();
		}
	}
}

namespace orx::test
{
	// The window's picture in every frame, drawn or empty, is the frame's own: a present that
	// finds "Main" holding only its clear colour clears the window to it in place of the resolve
	// and the blit, and the window shows the same pixels either way.
	TEST_F(GraphicsFixture, TheWindowShowsEachFramesPictureWhetherPresentClearsOrBlits)
	{
		SDL_ShowWindow(window);
		std::vector<uint8_t> shown;
		uint32_t shownWidth = 0;
		uint32_t shownHeight = 0;
		gpu::SwapChain::SetPresentedPictureReader([&](const std::vector<uint8_t>& rgba, const uint32_t w, const uint32_t h) {
			shown = rgba;
			shownWidth = w;
			shownHeight = h;
		});
		struct Frame
		{
			const char* name;
			bool rect;
			bool sphere;
			// Left empty, the colour of the frame before stays in force, so "empty on it" is still
			// expected on the background set one row earlier.
			std::optional<Color> background;
		};
		const Frame frames[] = {
			{ "a rectangle", true, false, {} },
			{ "empty after a drawn frame", false, false, {} },
			{ "empty again", false, false, {} },
			{ "a sphere", false, true, {} },
			{ "empty after 3D", false, false, {} },
			{ "a new background", false, false, Color(250, 120, 5, 255) },
			{ "empty on it", false, false, {} },
			{ "a half-transparent background", false, false, Color(30, 200, 90, 128) },
			{ "a rectangle on it", true, false, {} },
			{ "empty at last", false, false, {} },
		};
		graphics->clear();
		gpu::SwapChain* chain = graphics->swapChain().swapChain();
		ASSERT_NE(chain, nullptr);
		for (const Frame& frame : frames)
		{
			SCOPED_TRACE(frame.name);
			if (frame.background)
			{
				graphics->setClearColor(u"Main", ColorF(*frame.background));
				// The target was cleared with the old colour when the last round ended; this clear
				// brings in the new one before anything is drawn.
				graphics->clear();
			}
			if (frame.rect)
			{
				OrvexEngine::GetSprite()->drawRect(0, 0, 32, 48, Color(255, 0, 0, 255));
			}
			if (frame.sphere)
			{
				Sphere(Vec3(0, 1, 2), 1.5).draw(ColorF(0.2, 0.9, 0.4, 1));
			}
			ASSERT_TRUE(graphics->render());
			// The expected picture is taken after the render and before the present, so it does
			// not depend on which way the present goes.
			ASSERT_TRUE(graphics->swapChain().captureScreen());
			const Image& expected = graphics->getScreenshot();
			// The counter runs on over the frames, so the present is judged by its difference: 1
			// for an empty frame, 0 for a drawn one.
			const uint64_t byClear = chain->presentsByClear();
			// Emptied so that a present which never calls the reader fails the size check, and is
			// not compared with the picture of the frame before.
			shown.clear();
			ASSERT_TRUE(graphics->present());
			// Only a frame that drew nothing is presented by a clear.
			EXPECT_EQ(chain->presentsByClear() - byClear, (frame.rect || frame.sphere) ? 0u : 1u);
			ASSERT_EQ(shownWidth, expected.width());
			ASSERT_EQ(shownHeight, expected.height());
			ASSERT_EQ(shown.size(), size_t(expected.width()) * expected.height() * 4);
			for (size_t i = 0; i < size_t(expected.width()) * expected.height(); ++i)
			{
				// The picture is the colour; whether the window keeps alpha is its own affair.
				const Color want = expected.data()[i];
				// The expected alpha is put into both sides, so only red, green and blue are
				// compared. On the half-transparent background the window must show 30, 200, 90 as
				// they are, not blended by the 128.
				const Color pixel(shown[i * 4], shown[i * 4 + 1], shown[i * 4 + 2], want.a);
				ASSERT_EQ(pixel, want) << "pixel " << i;
			}
			graphics->clear();
		}
		// The reader is static and refers to locals of this test, so it is taken out before they
		// go away.
		gpu::SwapChain::SetPresentedPictureReader(nullptr);
	}
}
