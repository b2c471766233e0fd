// The deferred shaders read the constant layouts the scene fills: a quad through the G-Buffer,
// one directional light plus ambient, and the composition into "Finalized".
#include "GraphicsFixture.hpp"
#include "engine/graphics/ConstantBuffer.hpp"
#include "engine/graphics/SceneConstants.hpp"

namespace orx::test
{
	namespace
	{
		// Sends one quad through three passes and checks the pixels they leave. The first pass
		// fills the G-Buffer targets, the second turns depth and normal into a light value, and
		// the third combines that light with the albedo. Each pass samples what the one before has
		// written, so the draws cannot change places. The constants are chosen so that the
		// expected colours can be worked out by hand, and the checks come after the last draw.
		std::shared_ptr<gpu::Buffer> Vertices(gpu::Device& device, const std::vector<float>& data)
		{
			gpu::BufferDesc desc;
			desc.byteWidth = static_cast<uint32_t>(data.size() * 4);
			desc.usage = gpu::Usage::Immutable;
			desc.bindFlags = gpu::Bind::VertexBuffer;
			std::shared_ptr<gpu::Buffer> buffer;
			EXPECT_EQ(device.createBuffer(desc, data.data(), buffer), gpu::Result::Ok);
			return buffer;
		}

		// With this as both camera and world matrix, the mesh positions reach clip space unchanged
		// and w stays 1, the value the depth check expects.
		Mat4x4 Identity()
		{
			Mat4x4 m;
			m.r[0] = Float4(1, 0, 0, 0);
			m.r[1] = Float4(0, 1, 0, 0);
			m.r[2] = Float4(0, 0, 1, 0);
			m.r[3] = Float4(0, 0, 0, 1);
			return m;
		}
	}

	TEST_F(GraphicsFixture, DeferredQuadIsLitByAmbientAndOneDirectionalLight)
	{
		gpu::Device& device = *graphics->device();
		gpu::Context& context = *graphics->getContext();
		IOrvexShader& shaders = *OrvexEngine::GetShader();
		D3D11RenderTargetManager& targets = graphics->renderTargets();
		graphics->clear();

		// Geometry: a full-screen quad at depth 0.5 facing the viewer (normal towards -z).
		D3D11ConstantBuffer camera, world, eyeFog, drawColor;
		ASSERT_TRUE(camera.init(&device, &context, 64, false, 0));
		ASSERT_TRUE(world.init(&device, &context, 64, false, 1));
		ASSERT_TRUE(eyeFog.init(&device, &context, 64, true, 0));
		ASSERT_TRUE(drawColor.init(&device, &context, 16, true, 1));
		const Mat4x4 identity = Identity();
		camera.update(&identity, 64);
		world.update(&identity, 64);
		EyeFogConstants noFog;
		eyeFog.update(&noFog, sizeof(noFog));
		const DrawColorConstants albedo{ Float4(0.8f, 0.4f, 0.2f, 1.0f) };
		drawColor.update(&albedo, 16);
		for (const D3D11ConstantBuffer* b : { &camera, &world, &eyeFog, &drawColor })
		{
			shaders.setConstantBuffer(*b);
		}
		targets.setRenderTargets(u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal", u"G-Buffer");
		targets.setShaderResources(u"", u"");
		graphics->setRasterizerState(1);
		graphics->setBlendState({ false, BlendValue::One, BlendValue::Zero, BlendValue::OpAdd });
		graphics->setDepthState({ true, 1 });
		graphics->setInputLayout(u"Mesh");
		shaders.setVS(u"MeshDeferred");
		shaders.setPS(u"MeshDeferred");
		const std::vector<float> mesh = {
			-1, 1, 0.5f, 0, 0, -1, 0, 0,   1, 1, 0.5f, 0, 0, -1, 1, 0,   -1, -1, 0.5f, 0, 0, -1, 0, 1,
			1, 1, 0.5f, 0, 0, -1, 1, 0,    1, -1, 0.5f, 0, 0, -1, 1, 1,  -1, -1, 0.5f, 0, 0, -1, 0, 1,
		};
		// The stride of 32 is three position floats, three normal floats and two uv floats, at 4
		// bytes each.
		context.IASetVertexBuffer(Vertices(device, mesh), 32, 0);
		context.Draw(6, 0);

		// Light: ambient 0.25 and a light of 0.5 travelling along +z onto the quad.
		D3D11ConstantBuffer lightCamera, lights;
		ASSERT_TRUE(lightCamera.init(&device, &context, sizeof(LightCameraConstants), false, 0));
		ASSERT_TRUE(lights.init(&device, &context, sizeof(LightBlock), true, 0));
		LightCameraConstants lens;
		lens.view = identity;
		lens.tanHalfFovY = 1;
		lens.aspect = 1;
		lightCamera.update(&lens, sizeof(lens));
		auto block = std::make_unique<LightBlock>();
		// The direction +z meets the normal -z head on, so the cosine is 1 and the light's 0.5
		// arrives undiminished.
		block->entries[0].vector = Float4(0, 0, 1, 0);
		block->entries[0].color = Float4(0.5f, 0.5f, 0.5f, 1);
		block->ambient = Float4(0.25f, 0.25f, 0.25f, 1);
		// The single entry is counted both as a directional light and in the total, so the two
		// counts have to agree with entries[0].
		block->directionalCount = 1;
		block->lightCount = 1;
		lights.update(block.get(), sizeof(LightBlock));
		shaders.setConstantBuffer(lightCamera);
		shaders.setConstantBuffer(lights);
		targets.setScaledViewport();
		// Output moves off the G-Buffer before its textures are bound for reading. A texture that
		// is target and input at once gives undefined reads in GL.
		targets.setRenderTargets(u"LightAccumulation", u"", u"", u"");
		targets.setShaderResources(u"G-Buffer.Depth", u"G-Buffer.Normal");
		graphics->setDepthState({ false, 0 });
		graphics->setSamplerStatePS(0, { 0, TextureAddress::Clamp, TextureFilter::MinMagMipPoint });
		graphics->setSamplerStatePS(1, { 0, TextureAddress::Clamp, TextureFilter::MinMagMipPoint });
		graphics->setInputLayout(u"ScreenQuad");
		shaders.setVS(u"LightAccumulation");
		shaders.setPS(u"LightAccumulation");
		const std::vector<float> quad = { -1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1 };
		context.IASetVertexBuffer(Vertices(device, quad), 16, 0);
		context.Draw(6, 0);

		// Composition.
		D3D11ConstantBuffer finalize;
		ASSERT_TRUE(finalize.init(&device, &context, 16, true, 0));
		// Magenta makes a fog leak easy to see: it would push red and blue up and pull green down
		// from the expected colour.
		const FinalizeConstants fog{ Float4(1, 0, 1, 1) };
		finalize.update(&fog, 16);
		shaders.setConstantBuffer(finalize);
		// Undoes setScaledViewport, which applies to the light pass only.
		targets.restoreViewport();
		targets.setRenderTargets(u"Finalized", u"", u"", u"");
		targets.setShaderResources(u"G-Buffer.Albedo", u"LightAccumulation");
		shaders.setVS(u"ScreenQuad");
		shaders.setPS(u"Finalize");
		// Draws the light pass's six vertices again. Its vertex buffer and ScreenQuad layout are
		// still bound, so a change to either above also reaches this draw.
		context.Draw(6, 0);

		const auto light = firstPixel(u"LightAccumulation");
		// Ambient 0.25 plus 0.5 times a cosine of 1 gives 0.75.
		EXPECT_NEAR(light[0], 0.75f, 0.01f);
		EXPECT_NEAR(light[3], 1.0f, 0.01f) << "no fog: full visibility";
		const auto depth = firstPixel(u"G-Buffer.Depth");
		EXPECT_NEAR(depth[0], 1.0f, 1e-5f) << "view depth is the clip w";
		const auto finalized = firstPixel(u"Finalized");
		// Albedo times light: 0.8, 0.4 and 0.2 become 0.6, 0.3 and 0.15. Three different channels
		// also show up a swapped order.
		EXPECT_NEAR(finalized[0], 0.8f * 0.75f, 0.01f);
		EXPECT_NEAR(finalized[1], 0.4f * 0.75f, 0.01f);
		EXPECT_NEAR(finalized[2], 0.2f * 0.75f, 0.01f);
	}
}
