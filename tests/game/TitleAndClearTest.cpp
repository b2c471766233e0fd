// The title's floating lights, which bounce at the screen's bounds at their starting speeds, and
// the clear screen's rings of light, one every 90 frames.
#include <cmath>
#include <vector>
#include <gtest/gtest.h>
#include "GameFixture.hpp"
#include "game/scenes/Clear.hpp"
#include "game/scenes/Title.hpp"

using namespace hue;
using hue::test::GameFixture;

namespace
{
	// Moves the game's lights frame by frame and checks both their own state and the position of
	// the engine scene's light in the same slot, read through SceneLight. One test steps a bare
	// FloatingLightSet from chosen positions; the other two run a whole scene through frame(),
	// where the engine's frame comes before the scene's update. What a test reads afterwards is
	// therefore the state that update left behind.
	class TitleAndClearTest : public GameFixture
	{
	protected:
		void frame(Scene& scene)
		{
			hold({});
			engineFrame();
			scene.update();
		}

		static const orx::Light& SceneLight(const orx::uint32 slot)
		{
			return orx::OrvexEngine::GetScene()->getLight(slot);
		}
	};
}

// The turn is judged on the position after the move and only beyond the bound: 645 + 6 = 651 flips
// x, while 644 + 6 = 650 does not. In the last case the light starts outside both bounds, but 655
// - 6 = 649 and 305 - 6 = 299 are inside, so it keeps its velocity instead of turning back out.
TEST_F(TitleAndClearTest, AFloatingLightTurnsRoundOncePastSixHundredFiftyOrThreeHundredAfterItsMove)
{
	const struct { const char* name; Float3 at; Float3 velocity; Float3 turned; } cases[] = {
		{ "past 650", { 645, 0, 1000 }, { 6, 4, 0 }, { -6, 4, 0 } },
		{ "at 650", { 644, 0, 1000 }, { 6, 4, 0 }, { 6, 4, 0 } },
		{ "past -650", { -645, 0, 1000 }, { -6, 4, 0 }, { 6, 4, 0 } },
		{ "at -650", { -644, 0, 1000 }, { -6, 4, 0 }, { -6, 4, 0 } },
		{ "past 300", { 0, 295, 1000 }, { 4, 6, 0 }, { 4, -6, 0 } },
		{ "at 300", { 0, 294, 1000 }, { 4, 6, 0 }, { 4, 6, 0 } },
		{ "past -300", { 0, -295, 1000 }, { 4, -6, 0 }, { 4, 6, 0 } },
		{ "at -300", { 0, -294, 1000 }, { 4, -6, 0 }, { 4, -6, 0 } },
		{ "past both", { 645, -295, 1000 }, { 6, -6, 0 }, { -6, 6, 0 } },
		{ "back inside after the move", { 655, 305, 1000 }, { -6, -6, 0 }, { -6, -6, 0 } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		FloatingLightSet set;
		// The index in the set is also the slot in the engine's scene, which the last check of
		// this loop relies on.
		FloatingLight& light = *set.m_lights[3];
		light.position = c.at;
		light.velocity = c.velocity;
		set.update();
		const Float3 moved{ c.at.x + c.velocity.x, c.at.y + c.velocity.y, 1000 };
		EXPECT_EQ(light.position.x, moved.x);
		EXPECT_EQ(light.position.y, moved.y);
		EXPECT_EQ(light.velocity.x, c.turned.x);
		EXPECT_EQ(light.velocity.y, c.turned.y);
		EXPECT_EQ(SceneLight(3).position, orx::Vec3(moved.x, moved.y, 1000)) << "its slot's light goes with it";
	}
}

TEST_F(TitleAndClearTest, TheTitlesLightsDriftAtTheirStartingSpeedsNoFurtherThanOneStepPastTheBounds)
{
	CTitle title;
	const std::vector<std::unique_ptr<FloatingLight>>& lights = title.m_lights.m_lights;
	ASSERT_EQ(lights.size(), 10u);
	std::vector<Float3> speeds;
	for (const auto& l : lights)
	{
		EXPECT_EQ(l->position.x, 0);
		EXPECT_EQ(l->position.z, 1000);
		for (const float v : { l->velocity.x, l->velocity.y })
		{
			EXPECT_GE(std::fabs(v), 3);
			EXPECT_LT(std::fabs(v), 13);
		}
		speeds.push_back({ std::fabs(l->velocity.x), std::fabs(l->velocity.y), 0 });
	}
	std::vector<int> turnsX(lights.size());
	std::vector<int> turnsY(lights.size());
	// At 3 units or more per frame each light crosses the screen's width within 450 frames.
	for (int f = 1; f <= 600 && !HasFailure(); ++f)
	{
		// Velocities are copied, since the pointers in lights lead to the live objects that the
		// next frame changes.
		std::vector<Float3> before;
		for (const auto& l : lights)
		{
			before.push_back(l->velocity);
		}
		frame(title);
		for (size_t i = 0; i < lights.size(); ++i)
		{
			SCOPED_TRACE(testing::Message() << "light " << i << " in frame " << f);
			const FloatingLight& l = *lights[i];
			EXPECT_EQ(std::fabs(l.velocity.x), speeds[i].x);
			EXPECT_EQ(std::fabs(l.velocity.y), speeds[i].y);
			// A light that ends a frame at 650 or less can overshoot by one step at most: from 650
			// at speed 12 it reaches 662, turns, and is back at 650 a frame later.
			EXPECT_LE(std::fabs(l.position.x), 650 + speeds[i].x);
			EXPECT_LE(std::fabs(l.position.y), 300 + speeds[i].y);
			EXPECT_EQ(l.position.z, 1000);
			EXPECT_EQ(SceneLight(static_cast<orx::uint32>(i)).position, orx::Vec3(l.position.x, l.position.y, 1000));
			turnsX[i] += l.velocity.x != before[i].x;
			turnsY[i] += l.velocity.y != before[i].y;
		}
	}
	for (size_t i = 0; i < lights.size(); ++i)
	{
		EXPECT_GE(turnsX[i], 1) << "light " << i;
		EXPECT_GE(turnsY[i], 1) << "light " << i;
	}
}

TEST_F(TitleAndClearTest, ARingOfLightsLivesNinetyFramesAndTheNextStartsFromTheCentreInTheFrameAfter)
{
	CClear clear;
	for (int f = 1; f <= 2 * CClear::SparkLifetime + 1 && !HasFailure(); ++f)
	{
		SCOPED_TRACE(testing::Message() << "frame " << f);
		frame(clear);
		// Frames 1 to 89 give their own number, 90 gives 0 and 91 gives 1, the first frame of the
		// next ring. With a lifetime of 90 the loop ends at frame 181, so two rings are seen to
		// die and a third to start.
		const int age = f % 90;
		if (age == 0)
		{
			EXPECT_TRUE(clear.m_sparks.empty()) << "the whole ring dies in its 90th frame";
			continue;
		}
		ASSERT_EQ(clear.m_sparks.size(), 72u);
		for (size_t i = 0; i < clear.m_sparks.size(); ++i)
		{
			const FireworkSpark& s = *clear.m_sparks[i];
			ASSERT_EQ(s.index, static_cast<orx::int32>(i));
			ASSERT_EQ(s.age, age);
			ASSERT_EQ(SceneLight(static_cast<orx::uint32>(i)).position, orx::Vec3(s.position.x, s.position.y, 1000));
			ASSERT_EQ(s.light.colour, clear.m_sparks[0]->light.colour) << "one colour to a ring";
		}
		if (age == 1)
		{
			// Index 0 flies along +x: 20 slowed by 1 % in its first frame.
			EXPECT_FLOAT_EQ(clear.m_sparks[0]->position.x, 19.8f);
			EXPECT_NEAR(clear.m_sparks[0]->position.y, 0, 1e-6);
		}
	}
}
