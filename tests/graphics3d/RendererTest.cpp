// Renderer states by id: the two default states, the Null Renderer and the handle's lifetime.
#include <gtest/gtest.h>
#include "engine/api/Renderer.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Renderer.hpp"

using namespace orx;

namespace
{
	// Each test gets a new engine, which must exist before GetRenderer is called. The component
	// pointer is borrowed and is only used while the engine lives. A failed ASSERT in SetUp keeps
	// the test body from running.
	class RendererFixture : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			engine = std::make_unique<OrvexEngine>();
			component = static_cast<CD3D11Renderer*>(OrvexEngine::GetRenderer());
			ASSERT_TRUE(component->init());
		}

		std::unique_ptr<OrvexEngine> engine;
		CD3D11Renderer* component = nullptr;
	};
}

TEST(RendererState, DefaultsDifferOnlyInThePipeline)
{
	const RendererState deferred = defaultDeferredRendererState();
	EXPECT_EQ(deferred.pipeline, 1);
	EXPECT_EQ(deferred.rasterizer, 2);
	EXPECT_EQ(deferred.blend, (BlendState{ true, 5, 6, 1 }));
	EXPECT_EQ(deferred.filter, 85);
	EXPECT_EQ(deferred.address, 1);
	EXPECT_TRUE(deferred.depthTest);
	EXPECT_TRUE(deferred.depthWrite);
	EXPECT_TRUE(deferred.fog);

	RendererState forward = defaultForwardRendererState();
	EXPECT_EQ(forward.pipeline, 0);
	// With the pipelines made equal, one comparison of the whole states covers the remaining
	// fields.
	forward.pipeline = deferred.pipeline;
	EXPECT_EQ(forward, deferred);
}

TEST_F(RendererFixture, NullRendererAndACreatedOneHaveEqualStatesButDifferentIds)
{
	const Renderer null;
	const Renderer made(defaultDeferredRendererState());
	EXPECT_EQ(null.id(), 0u);
	EXPECT_NE(made.id(), 0u);
	// A default-constructed handle reads as the deferred defaults, so only the id tells the two
	// apart.
	EXPECT_EQ(null.getState(), made.getState());
}

TEST_F(RendererFixture, StateIsStoredUncheckedAndReportedAsGiven)
{
	RendererState odd = defaultForwardRendererState();
	odd.pipeline = 2;
	odd.rasterizer = 9; // out of range: passed on to the state caches unchanged
	odd.fog = false;
	const Renderer renderer(odd);
	EXPECT_EQ(renderer.getState(), odd);
	EXPECT_EQ(renderer.getState().filter, 85) << "the anisotropy is applied only when a pass sets the sampler";
}

TEST_F(RendererFixture, LastCopyReleasesTheIdOnce)
{
	uint32 id = 0;
	{
		auto first = std::make_unique<Renderer>(defaultForwardRendererState());
		id = first->id();
		const Renderer copy = *first;
		// The copy still holds the id, so the entry must outlive the first handle and go only at
		// the end of this block.
		first.reset();
		EXPECT_TRUE(component->has(id));
		EXPECT_EQ(copy.getState().pipeline, 0);
	}
	EXPECT_FALSE(component->has(id));
	EXPECT_TRUE(component->has(0)) << "the Null Renderer stays";
	// An id no longer in the table reads as the Null Renderer, not as nothing.
	ASSERT_NE(component->getState(id), nullptr);
	// The released state had pipeline 0, so reading 1 proves that the answer comes from the Null
	// Renderer and not from a stale entry.
	EXPECT_EQ(component->getState(id)->pipeline, 1);
}
