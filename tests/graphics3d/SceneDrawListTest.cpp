// Queuing 3-D draws: the command sequences of the draw lists, which list a draw goes to, the world
// matrices of Box and Sphere, and the checked indices of lights, built-in meshes and FXAA levels.
#include <vector>
#include <gtest/gtest.h>
#include "engine/api/Scene3D.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Renderer.hpp"
#include "engine/graphics/Scene.hpp"
#include "engine/graphics/SceneDrawList.hpp"

using namespace orx;

namespace
{
	// A texture handle under an id of the test's choice.
	class TestTexture : public Texture
	{
	public:
		// Any number will do as an id, because the lists are only filled here and no texture is
		// loaded.
		explicit TestTexture(const uint32 id) : Texture(id) {}
	};

	// Builds a new engine for each test, so lights, draw lists and the FXAA level start from their
	// defaults. The scene pointer is borrowed from the engine.
	class DrawListFixture : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			engine = std::make_unique<OrvexEngine>();
			ASSERT_TRUE(OrvexEngine::GetRenderer()->init());
			scene = static_cast<CD3D11Scene*>(OrvexEngine::GetScene());
		}

		std::unique_ptr<OrvexEngine> engine;
		CD3D11Scene* scene = nullptr;
	};

	using Commands = std::vector<SceneDrawCommand>;

	// Replaying drains the queues; this does what a pass does to a list without a GPU.
	void Drain(SceneDrawList& list)
	{
		list.reset();
		// The replay would have used up these entries. Left in place, they would be counted along
		// with those of the next push.
		list.rendererQueue.clear();
		list.textureQueue.clear();
	}
}

TEST_F(DrawListFixture, CommandsStateOnlyWhatChanges)
{
	const Renderer standard(defaultDeferredRendererState());
	const Renderer sameState(defaultDeferredRendererState());
	RendererState noFogState = defaultDeferredRendererState();
	noFogState.fog = false;
	const Renderer noFog(noFogState);
	const TestTexture a(7);
	const TestTexture b(8);

	struct Draw
	{
		Optional<Texture> texture;
		const Renderer* renderer;
	};
	struct Case
	{
		const char* name;
		std::vector<Draw> draws;
		Commands expected;
	};
	// In the expected commands { 0, 0 } is a draw, { 1, 0 } takes the next renderer, { 2, 0 }
	// takes the next texture, and { 3, k } sets the kind: 1 plain, 2 textured, 3 plain with fog, 4
	// textured with fog. A repeated texture adds nothing. Two renderers with equal states still
	// give a second { 1, 0 }, since they are told apart by id.
	const Case cases[] = {
		{ "two plain draws", { { none, &standard }, { none, &standard } }, { { 3, 3 }, { 1, 0 }, { 0, 0 }, { 0, 0 } } },
		{ "textured then plain", { { a, &standard }, { none, &standard } },
			{ { 3, 4 }, { 1, 0 }, { 2, 0 }, { 0, 0 }, { 3, 3 }, { 0, 0 } } },
		{ "same texture twice, then another", { { a, &standard }, { a, &standard }, { b, &standard } },
			{ { 3, 4 }, { 1, 0 }, { 2, 0 }, { 0, 0 }, { 0, 0 }, { 2, 0 }, { 0, 0 } } },
		{ "equal states under two ids", { { none, &standard }, { none, &sameState } },
			{ { 3, 3 }, { 1, 0 }, { 0, 0 }, { 1, 0 }, { 0, 0 } } },
		{ "fog off gives the plain kinds", { { none, &noFog }, { b, &noFog } },
			{ { 3, 1 }, { 1, 0 }, { 0, 0 }, { 3, 2 }, { 2, 0 }, { 0, 0 } } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new list for each case, so that its first draw has to state kind and renderer.
		SceneDrawList list;
		for (const Draw& draw : c.draws)
		{
			list.push(Mesh(), draw.texture, Mat4x4::Identity(), ColorF(1, 0.5, 0.25, 1), *draw.renderer);
		}
		EXPECT_EQ(list.commands, c.expected);
		// Worlds, meshes and colours get one entry per draw, however few commands were needed.
		EXPECT_EQ(list.worlds.size(), c.draws.size());
		EXPECT_EQ(list.meshes.size(), c.draws.size());
		EXPECT_EQ(list.colors.back(), Float4(1, 0.5f, 0.25f, 1));
	}
}

TEST_F(DrawListFixture, FirstDrawAfterAReplayStatesRendererAndTextureAgain)
{
	const Renderer renderer(defaultDeferredRendererState());
	const TestTexture texture(3);
	SceneDrawList list;
	list.push(Mesh(), texture, Mat4x4::Identity(), ColorF(), renderer);
	Drain(list);
	EXPECT_FALSE(list.hasDraws());
	EXPECT_EQ(list.currentRenderer.id(), renderer.id()) << "kept across a reset";
	// The renderer's id equals the one kept, yet it must be stated again: the queues are empty,
	// and the replay starts with nothing set.
	list.push(Mesh(), texture, Mat4x4::Identity(), ColorF(), renderer);
	EXPECT_EQ(list.commands, (Commands{ { 3, 4 }, { 1, 0 }, { 2, 0 }, { 0, 0 } }));
	EXPECT_EQ(list.rendererQueue.size(), 1u);
	EXPECT_EQ(list.textureQueue.size(), 1u);
}

TEST_F(DrawListFixture, PipelineChoosesTheList)
{
	RendererState other = defaultDeferredRendererState();
	other.pipeline = 2;
	struct Case
	{
		const char* name;
		Optional<Renderer> renderer;
		bool forward;
	};
	// Only pipeline 0 goes to the forward list. A draw without a renderer and the unknown value 2
	// both go to the deferred one.
	const Case cases[] = {
		{ "no renderer", none, false },
		{ "forward defaults", Renderer(defaultForwardRendererState()), true },
		{ "deferred defaults", Renderer(defaultDeferredRendererState()), false },
		{ "pipeline 2", Renderer(other), false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Box(Vec3(0, 0, 0), 1).draw(ColorF(1, 1, 1, 1), c.renderer);
		EXPECT_EQ(scene->hasForwardDraws(), c.forward);
		EXPECT_EQ(scene->hasDeferredDraws(), !c.forward);
		// Without a GPU the passes only empty the lists.
		scene->drawDeferredGeometry();
		scene->drawForward();
		EXPECT_FALSE(scene->hasForwardDraws());
		EXPECT_FALSE(scene->hasDeferredDraws());
	}
}

TEST_F(DrawListFixture, BoxAndSphereWorldMatrices)
{
	Box(Vec3(1, 2, 3), Vec3(2, 2, 2)).draw(ColorF(1, 0, 0, 1), none);
	Sphere(Vec3(-1, 0, 4), 3).draw(ColorF(0, 1, 0, 1), none);
	const SceneDrawList& list = scene->drawList(SceneList::Deferred);
	// Which meshes they draw needs the built-in meshes on a GPU: SceneGpuTest checks it.
	ASSERT_EQ(list.worlds.size(), 2u);
	// A corner of the unit cube is scaled by 2 and then moved to the centre (1, 2, 3): x = -0.5 *
	// 2 + 1 = 0, y = 0.5 * 2 + 2 = 3, z = -0.5 * 2 + 3 = 2.
	const Float4 corner = transformCoord(Float4(-0.5f, 0.5f, -0.5f, 1), list.worlds[0]);
	EXPECT_FLOAT_EQ(corner.x, 0);
	EXPECT_FLOAT_EQ(corner.y, 3);
	EXPECT_FLOAT_EQ(corner.z, 2);
	// The top of the unit sphere is scaled by the radius 3 and moved by (-1, 0, 4), which gives
	// (-1, 3, 4).
	const Float4 top = transformCoord(Float4(0, 1, 0, 1), list.worlds[1]);
	EXPECT_FLOAT_EQ(top.x, -1);
	EXPECT_FLOAT_EQ(top.y, 3);
	EXPECT_FLOAT_EQ(top.z, 4);
	EXPECT_EQ(list.colors[1], Float4(0, 1, 0, 1));
}

TEST_F(DrawListFixture, LightIndicesAreChecked)
{
	const Light light = Light::Point(ColorF(1, 1, 1, 1), Vec3(1, 2, 3), Vec3(1, 0, 0));
	struct Case
	{
		uint32 index;
		bool stored;
	};
	// 127 is the last valid slot and 128 the first invalid one; 4294967295 is what -1 becomes as a
	// uint32.
	for (const Case c : { Case{ 0, true }, Case{ 127, true }, Case{ 128, false }, Case{ 4294967295u, false } })
	{
		SCOPED_TRACE(c.index);
		Scene3D::SetLight(c.index, light);
		scene->setLight(c.index, light); // the component checks as well
		if (c.stored)
		{
			EXPECT_EQ(scene->getLight(c.index).type, LightType::Point);
			EXPECT_EQ(scene->getLight(c.index).position.z, 3);
		}
		else
		{
			// Out of range reads a scratch record; no slot changed.
			EXPECT_EQ(scene->getLight(c.index).type, LightType::Off);
		}
	}
	// Counting all slots shows that a rejected index did not land in some other slot: only 0 and
	// 127 may be on.
	int32 on = 0;
	for (uint32 i = 0; i < Scene3D::MaxLights; ++i)
	{
		on += scene->getLight(i).type != LightType::Off;
	}
	EXPECT_EQ(on, 2);
}

TEST_F(DrawListFixture, BuiltinMeshAndFXAAIndicesAreChecked)
{
	// Comparing addresses shows that every bad index gives the same mesh object, not just an equal
	// one.
	EXPECT_EQ(&scene->builtinMesh(7), &scene->builtinMesh(4294967295u));
	EXPECT_EQ(scene->builtinMesh(7).id(), 0u) << "the Null Mesh";
	EXPECT_EQ(scene->fxaaQuality(), 1);
	// The order matters: 2 is set last, and the loop below expects it to survive. Being neither
	// the default 1 nor an end of the range 0..3, it would expose a rejected level that was
	// clamped or reset to the default.
	for (const int32 level : { 0, 3, 2 })
	{
		scene->setFXAAQuality(level);
		EXPECT_EQ(scene->fxaaQuality(), level);
	}
	for (const int32 level : { -1, 4, 1000 })
	{
		scene->setFXAAQuality(level);
		EXPECT_EQ(scene->fxaaQuality(), 2) << level;
	}
}
