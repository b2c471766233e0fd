// The mesh table and the scene on the GPU: built-in meshes uploaded whole, the Null Mesh standing in
// for a failed mesh, the lifetime of a mesh id, and the constants the passes upload.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include "SceneFixture.hpp"
#include "engine/api/Renderer.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/api/Texture.hpp"
#include "engine/core/Profiler.hpp"
#include "engine/graphics/Mesh.hpp"
#include "engine/graphics/MeshGenerators.hpp"
#include "engine/platform/debug/DebugOutput.hpp"

namespace orx::test
{
	namespace
	{
		// Record has no object of its own to write to, so its text gathers in this one string,
		// shared by the whole file. A test must clear it before recording, or it finds the lines
		// of an earlier round.
		std::string& Lines()
		{
			static std::string lines;
			return lines;
		}

		// Flattens UTF-16 to ASCII for searching: each code unit from 0x80 up becomes one '?', so
		// a surrogate pair gives two. Nothing is put between lines.
		void Record(const std::u16string& line)
		{
			for (const char16_t c : line)
			{
				Lines() += c < 0x80 ? static_cast<char>(c) : '?';
			}
		}
	}

	TEST_F(SceneFixture, BuiltinMeshesAreUploadedWhole)
	{
		auto* meshes = static_cast<CD3D11Mesh*>(OrvexEngine::GetMesh());
		// The order is that of the built-in mesh indices: 1 is the box and 2 the sphere, as the
		// other tests rely on. The last entry differs from the first in its final argument alone.
		const MeshObject expected[BuiltinMeshCount] = {
			createPlaneMesh(1, 1, 1, 1, 0, 0, 0),
			createBoxMesh(Vec3(1, 1, 1), false),
			createSphereMesh(1, 24, false),
			createDiscMesh(1, 0, 63),
			createCylinderMesh(1, 1),
			createConeMesh(1, 1),
			createPlaneMesh(1, 1, 1, 1, 0, 0, 1),
		};
		for (uint32 i = 0; i < BuiltinMeshCount; ++i)
		{
			SCOPED_TRACE(i);
			const Mesh& mesh = scene->builtinMesh(i);
			// Id 0 is the Null Mesh, so a built-in mesh that failed to upload would show here.
			EXPECT_NE(mesh.id(), 0u);
			EXPECT_EQ(meshes->vertexCount(mesh.id()), expected[i].vertices.size());
			EXPECT_EQ(mesh.indexCount(), expected[i].indices.size());
		}
		// Literal numbers, since the table above comes from the generators and would change along
		// with them. For the sphere's 24: 24 x 48 quads of 6 indices make 6912, and 25 x 49
		// vertices make 1225.
		EXPECT_EQ(scene->builtinMesh(2).indexCount(), 6912u);
		EXPECT_EQ(meshes->vertexCount(scene->builtinMesh(2).id()), 1225u);
		// The Null Mesh: a 3 x 3 x 3 box.
		EXPECT_EQ(meshes->vertexCount(0), 24u);
		// Six faces of two triangles each: 6 x 2 x 3 = 36 indices, over 6 x 4 = 24 vertices.
		EXPECT_EQ(meshes->indexCount(0), 36u);
	}

	// Box and Sphere queue the built-in box and sphere, whose ids are their own.
	TEST_F(SceneFixture, BoxAndSphereDrawTheirBuiltinMeshes)
	{
		Box(Vec3(1, 2, 3), Vec3(2, 2, 2)).draw(ColorF(1, 0, 0, 1), none);
		Sphere(Vec3(-1, 0, 4), 3).draw(ColorF(0, 1, 0, 1), none);
		// Drawing has only queued the meshes so far. The list must be read before frame(), which
		// replays and clears it.
		const SceneDrawList& list = scene->drawList(SceneList::Deferred);
		ASSERT_EQ(list.meshes.size(), 2u);
		const uint32 box = scene->builtinMesh(1).id();
		const uint32 sphere = scene->builtinMesh(2).id();
		// Without these three checks, two failed uploads or one shared id would let the
		// comparisons below pass for the wrong mesh.
		ASSERT_NE(box, 0u);
		ASSERT_NE(sphere, 0u);
		ASSERT_NE(box, sphere);
		EXPECT_EQ(list.meshes[0].id(), box);
		EXPECT_EQ(list.meshes[1].id(), sphere);
		EXPECT_TRUE(frame());
	}

	TEST_F(SceneFixture, EmptyMeshObjectGivesTheNullMesh)
	{
		// Each object lacks just one of its two arrays, so either one being empty must be enough
		// to fail the mesh.
		MeshObject noIndices = createBoxMesh(Vec3(1, 1, 1), false);
		noIndices.indices.clear();
		MeshObject noVertices = createBoxMesh(Vec3(1, 1, 1), false);
		noVertices.vertices.clear();
		for (const MeshObject* object : { &noIndices, &noVertices })
		{
			Lines().clear();
			platform::debug::SetDebugOutputRecorder(&Record);
			OrvexEngine::GetLogger()->open();
			const Mesh mesh(*object);
			// Taken off before the checks, so that Record hears nothing beyond the logger's
			// opening and the making of this mesh.
			platform::debug::SetDebugOutputRecorder(nullptr);
			EXPECT_EQ(mesh.id(), 0u);
			EXPECT_EQ(mesh.indexCount(), 36u) << "draws the Null Mesh";
			EXPECT_NE(Lines().find("CD3D11Mesh: "), std::string::npos) << Lines();
		}
	}

	// The mesh has three holders in turn: the original, its copy and a queued draw. They are
	// dropped one at a time, and the id must stay in the table until the last is gone.
	TEST_F(SceneFixture, MeshLivesUntilItsLastCopy)
	{
		auto* meshes = static_cast<CD3D11Mesh*>(OrvexEngine::GetMesh());
		uint32 id = 0;
		{
			// On the heap, so that the original can be destroyed while its copy is still in scope.
			auto first = std::make_unique<Mesh>(createSphereMesh(1, 4, false));
			id = first->id();
			ASSERT_NE(id, 0u);
			const Mesh copy = *first;
			first.reset();
			EXPECT_TRUE(meshes->has(id));
			// By the same count as the built-in sphere: 4 x 8 quads x 6 = 192 indices.
			EXPECT_EQ(copy.indexCount(), 192u);
			// A draw queued with the mesh keeps it alive until the pass has replayed it.
			scene->addMesh(copy, none, Mat4x4::Identity(), ColorF(1, 1, 1, 1), none);
		}
		EXPECT_TRUE(meshes->has(id));
		// Called directly instead of through frame(), so that the release can be put down to this
		// pass and not to a later clear.
		scene->drawDeferredGeometry();
		EXPECT_FALSE(meshes->has(id));
		// The Null Mesh stays in the table: other meshes fall back on it.
		EXPECT_TRUE(meshes->has(0));
	}

	TEST_F(SceneFixture, LightPassUploadsTheLightsInPackingOrder)
	{
		// Slots are filled out of order on purpose. Packing puts directional lights first, then
		// point lights by rising slot, so slots 9, 2 and 5 land in entries 0, 1 and 2.
		Scene3D::SetLight(5, Light::Point(ColorF(1, 0, 0, 1), Vec3(5, 6, 7), Vec3(1, 0, 0)));
		Scene3D::SetLight(9, Light::Directional(ColorF(0, 1, 0, 1), Vec3(0, 0, 3)));
		Scene3D::SetLight(2, Light::Point(ColorF(0, 0, 1, 1), Vec3(2, 3, 4), Vec3(1, 0, 0)));
		scene->setAmbientLight(ColorF(0.25, 0.5, 0.75, 1));
		scene->drawLightAccumulation();
		const LightBlock& block = scene->lightBlock();
		EXPECT_EQ(block.directionalCount, 1);
		// Counts the directional light too: 1 + 2 point lights.
		EXPECT_EQ(block.lightCount, 3);
		// The direction (0, 0, 3) is uploaded at unit length; the point lights' positions below go
		// up unchanged.
		EXPECT_EQ(block.entries[0].vector, Float4(0, 0, 1, 0));
		EXPECT_EQ(block.entries[1].vector, Float4(2, 3, 4, 0));
		EXPECT_EQ(block.entries[2].vector, Float4(5, 6, 7, 0));
		EXPECT_EQ(block.ambient, Float4(0.25f, 0.5f, 0.75f, 1));
		// No camera is set in this test, so this is the default one, whose eye is at (0, 4, -16).
		EXPECT_EQ(block.eye[2], -16.0f);
		// The light camera: tan(22.5 degrees) and the aspect of "Main".
		EXPECT_FLOAT_EQ(scene->lightCameraConstants().tanHalfFovY, static_cast<float>(std::tan(3.141592653589793 / 8)));
		EXPECT_FLOAT_EQ(scene->lightCameraConstants().aspect, 160.0f / 120.0f);
	}

	TEST_F(SceneFixture, FXAAConstantsAreTheInversePixelSizeAndSkippedAtLevelZero)
	{
		scene->applyFXAA();
		EXPECT_EQ(scene->fxaaConstants().inversePixelSize, Float4(1.0f / 160, 1.0f / 120, 0, 0));
		// The new size makes a rewrite visible: at level 0 the constants must still hold 1/160 and
		// 1/120, and at level 3 they must turn to 1/80 and 1/60.
		ASSERT_TRUE(graphics->ResizeBuffer(80, 60));
		scene->setFXAAQuality(0);
		scene->applyFXAA();
		EXPECT_EQ(scene->fxaaConstants().inversePixelSize, Float4(1.0f / 160, 1.0f / 120, 0, 0)) << "not rewritten";
		scene->setFXAAQuality(3);
		scene->applyFXAA();
		EXPECT_EQ(scene->fxaaConstants().inversePixelSize, Float4(1.0f / 80, 1.0f / 60, 0, 0));
	}

	TEST_F(SceneFixture, ScreenToRayThroughTheCentreIsTheViewDirection)
	{
		const Ray ray = Scene3D::ScreenToRay(Vec2(80, 60));
		EXPECT_EQ(ray.origin.x, 0);
		EXPECT_EQ(ray.origin.y, 4);
		EXPECT_EQ(ray.origin.z, -16);
		// The default camera looks from (0, 4, -16) through (0, 1, 0): 3 down over 16 forward. The
		// length is about 16.28, so the unit direction is about (0, -0.184, 0.983).
		const double length = std::sqrt(3.0 * 3.0 + 16.0 * 16.0);
		EXPECT_NEAR(ray.direction.x, 0, 1e-5);
		EXPECT_NEAR(ray.direction.y, -3 / length, 1e-5);
		EXPECT_NEAR(ray.direction.z, 16 / length, 1e-5);
	}

	// The hardware device's path.
	class HardwareScene : public SceneFixture
	{
	protected:
		// The rendering is still done by llvmpipe; the flag only makes the device report itself as
		// hardware.
		void beforeInit() override { platform::gpu::SetRendererTakenForHardware(true); }

		void TearDown() override
		{
			SceneFixture::TearDown();
			// The flag outlives the fixture, so it must be put back, or later tests in the same
			// process would run on the hardware path. This waits until the base has torn down what
			// was set up under it.
			platform::gpu::SetRendererTakenForHardware(false);
		}
	};

	// The software device draws no depth-only pass, even for a frame that would take one on
	// the hardware device.
	TEST_F(SceneFixture, TheSoftwareDeviceDrawsNoDepthPrepass)
	{
		// The same kind of frame as "a textured draw and an untextured one" below, which gives 2
		// prepass draws on the hardware path.
		const Texture opaque(Image(8, 8, Color(200, 120, 40, 255)), true);
		Box(Vec3(-1, 0, 0), 1).draw(opaque);
		Sphere(Vec3(1, 0, 0), 0.5).draw();
		frame();
		EXPECT_EQ(scene->depthPrepassDraws(), 0u);
	}

	// The depth-only pass before the G-Buffer pass runs only in frames with an opaque textured
	// draw, and takes only the draws that surely write every pixel they cover with depth.
	TEST_F(HardwareScene, DepthPrepassTakesTheOpaqueDrawsOfFramesWithATexturedOne)
	{
		ASSERT_FALSE(graphics->device()->isSoftware());
		const Texture opaque(Image(8, 8, Color(200, 120, 40, 255)), true);
		const Texture transparent(Image(8, 8, Color(200, 120, 40, 0)), true);
		// Changes one field of the deferred defaults, so that a case's count can be put down to
		// that field alone.
		const auto withState = [](void (*change)(RendererState&)) {
			RendererState state = defaultDeferredRendererState();
			change(state);
			return Optional<Renderer>(Renderer(state));
		};
		const Optional<Renderer> noDepthWrite = withState([](RendererState& s) { s.depthWrite = false; });
		const Optional<Renderer> noDepthTest = withState([](RendererState& s) { s.depthTest = false; });
		const Optional<Renderer> border = withState([](RendererState& s) { s.address = TextureAddress::Border; });
		const Box box(Vec3(-1, 0, 0), 1);
		const Sphere sphere(Vec3(1, 0, 0), 0.5);
		struct Case
		{
			const char* name;
			std::function<void()> draw;
			// The draws expected in the depth-only pass. One textured draw alone gives 0; with a
			// sphere beside it both are taken, giving 2. A third draw makes it 3 if it qualifies
			// and leaves it at 2 if not. Border addressing rules out a textured draw but not an
			// untextured one.
			size_t prepassDraws;
		};
		// Each case after the first two adds one draw to a textured box and a sphere.
		const Case cases[] = {
			{ "untextured draws only", [&] { box.draw(ColorF(1, 1, 1, 1)); sphere.draw(); }, 0 },
			{ "a single textured draw", [&] { box.draw(opaque); }, 0 },
			{ "a textured draw and an untextured one", [&] { box.draw(opaque); sphere.draw(); }, 2 },
			{ "another opaque textured draw", [&] { box.draw(opaque); sphere.draw(); box.draw(opaque); }, 3 },
			{ "a renderer without depth write", [&] { box.draw(opaque); sphere.draw(); box.draw(opaque, ColorF(1, 1, 1, 1), noDepthWrite); }, 2 },
			{ "a renderer without depth test", [&] { box.draw(opaque); sphere.draw(); box.draw(opaque, ColorF(1, 1, 1, 1), noDepthTest); }, 2 },
			{ "Border addressing", [&] { box.draw(opaque); sphere.draw(); box.draw(opaque, ColorF(1, 1, 1, 1), border); }, 2 },
			{ "untextured under Border addressing", [&] { box.draw(opaque); sphere.draw(); sphere.draw(ColorF(1, 1, 1, 1), border); }, 3 },
			{ "texels of alpha 0", [&] { box.draw(opaque); sphere.draw(); box.draw(transparent); }, 2 },
			{ "a colour of alpha 0", [&] { box.draw(opaque); sphere.draw(); sphere.draw(ColorF(1, 1, 1, 0)); }, 2 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			c.draw();
			frame();
			// The count is that of the last frame, not a running total, so the cases do not add
			// up.
			EXPECT_EQ(scene->depthPrepassDraws(), c.prepassDraws);
		}
	}
}

namespace orx::test
{
	// The states a pass hands the graphics component for a renderer: the forward pass blends as
	// the renderer says, the deferred one never blends; anisotropy 4 goes with filter 85 alone;
	// the depth write mask follows depthWrite.
	TEST_F(SceneFixture, PassesApplyARenderersStateAsTheyDrawWithIt)
	{
		// The anisotropic filter 0x55 (85) with the comparison bit 0x80 set. It is anisotropic
		// too, yet must get anisotropy 0.
		constexpr int32 ComparisonAnisotropic = 0xD5;
		const BlendState additive{ true, BlendValue::One, BlendValue::One, BlendValue::OpAdd };
		const BlendState off{ false, BlendValue::SrcAlpha, BlendValue::InvSrcAlpha, BlendValue::OpAdd };
		struct Case
		{
			const char* name;
			int32 pipeline;
			BlendState blend;
			int32 filter;
			int32 address;
			bool depthTest;
			bool depthWrite;
			int32 rasterizer;
			// What the component must hold after the pass. It differs from blend in the deferred
			// cases, where additive is asked for and off is applied.
			BlendState appliedBlend;
			uint32 anisotropy;
		};
		const Case cases[] = {
			{ "forward, additive, anisotropic", RendererPipeline::Forward, additive, TextureFilter::Anisotropic,
				TextureAddress::Clamp, true, true, 1, additive, 4 },
			{ "forward, blending off, linear, no depth writes", RendererPipeline::Forward, off, TextureFilter::MinMagMipLinear,
				TextureAddress::Wrap, true, false, 3, off, 0 },
			{ "deferred ignores the renderer's blend", RendererPipeline::Deferred, additive, TextureFilter::Anisotropic,
				TextureAddress::Mirror, false, false, 2, off, 4 },
			{ "deferred, another anisotropic filter gets none", RendererPipeline::Deferred, additive, ComparisonAnisotropic,
				TextureAddress::Wrap, true, true, 4, off, 0 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// The defaults only fill the fields that the cases leave alone; the pipeline is
			// overwritten next, so forward cases can start here too.
			RendererState state = defaultDeferredRendererState();
			state.pipeline = c.pipeline;
			state.blend = c.blend;
			state.filter = c.filter;
			state.address = c.address;
			state.depthTest = c.depthTest;
			state.depthWrite = c.depthWrite;
			state.rasterizer = c.rasterizer;
			const Renderer renderer(state);
			EXPECT_EQ(renderer.getState().filter, c.filter) << "the renderer keeps its filter as given";
			Box(Vec3(0, 1, 0), 2).draw(ColorF(0.5, 0.5, 0.5, 1), renderer);
			D3D11RenderTargetManager& targets = graphics->renderTargets();
			if (c.pipeline == RendererPipeline::Forward)
			{
				// Shows that the renderer's pipeline sent the box to this list. With an empty list
				// the pass would draw nothing, and the checks below would read states left from
				// before.
				ASSERT_TRUE(scene->hasForwardDraws());
				// The pass is called without render(), so the test binds the targets itself: one
				// colour target here, three for the G-Buffer pass below.
				targets.setRenderTargets(u"Finalized", u"", u"", u"G-Buffer");
				scene->drawForward();
			}
			else
			{
				ASSERT_TRUE(scene->hasDeferredDraws());
				targets.setRenderTargets(u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal", u"G-Buffer");
				scene->drawDeferredGeometry();
			}
			// The box is the only draw, so the states it needed are still current after the pass.
			// Neighbouring cases differ in rasterizer and address, so a state left over from the
			// case before would fail.
			EXPECT_EQ(graphics->blendStates().current(), c.appliedBlend);
			EXPECT_EQ(graphics->samplerStates().currentPS(0), (SamplerState{ c.anisotropy, c.address, c.filter }));
			EXPECT_EQ(graphics->depthStencilStates().depth(), (DepthState{ c.depthTest, c.depthWrite ? 1 : 0 }));
			EXPECT_EQ(graphics->rasterizerStates().current(), static_cast<uint32>(c.rasterizer));
			// No frame() runs in this loop, so the next case's clean start has to come from here.
			graphics->clear();
		}
	}

	// Every Mesh made from an object counts one created resource with the profiler, a failed one
	// (holding the Null Mesh) included; only a mesh of its own counts a release when it goes.
	TEST_F(SceneFixture, EveryMeshMadeCountsOneCreatedResource)
	{
		auto* profiler = dynamic_cast<CProfiler*>(OrvexEngine::GetProfiler());
		ASSERT_NE(profiler, nullptr);
		MeshObject noIndices = createBoxMesh(Vec3(1, 1, 1), false);
		noIndices.indices.clear();
		MeshObject noVertices = createBoxMesh(Vec3(1, 1, 1), false);
		noVertices.vertices.clear();
		struct Case
		{
			const char* name;
			MeshObject object;
			bool made;
		};
		const Case cases[] = {
			{ "a box", createBoxMesh(Vec3(1, 1, 1), false), true },
			{ "no indices", noIndices, false },
			{ "no vertices", noVertices, false },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// The counters may already hold resources counted earlier, so only the change from
			// here on is compared.
			const int32 created = profiler->createdThisFrame();
			const int32 released = profiler->releasedThisFrame();
			{
				const Mesh mesh(c.object);
				EXPECT_EQ(mesh.id() != 0, c.made);
				EXPECT_EQ(profiler->createdThisFrame(), created + 1);
			}
			// The inner scope has destroyed the mesh by now. The box adds one release; a failed
			// mesh adds none, since the Null Mesh it held lives on.
			EXPECT_EQ(profiler->releasedThisFrame(), released + (c.made ? 1 : 0));
		}
	}
}
