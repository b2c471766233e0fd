// The actor tables, the distance rule and the box and sphere tests at their margins.
#include <gtest/gtest.h>
#include "game/actors/Object.hpp"

using namespace hue;

namespace
{
	// Builds a cube of side size whose sphere radius is half the side, so the box tests and the
	// sphere test see the same extent along an axis: size 60 gives a radius of 30.
	Object Actor(const Float3& position, const float size, const Float3& velocity = {})
	{
		Object o;
		o.m_position = position;
		o.m_size = { size, size, size };
		o.m_velocity = velocity;
		o.m_radius = size / 2;
		return o;
	}

	class Tables : public testing::Test
	{
	protected:
		// The tables are global and hold pointers to actors on the stack of the finished test, so
		// they are emptied before the next test could walk into dead objects.
		void TearDown() override
		{
			for (ObjectTable* t : { &g_players, &g_blocks, &g_enemies, &g_walls, &g_items, &g_bosses })
			{
				t->clear();
			}
		}
	};
}

TEST(BoxTests, PlainMarginOfOneIsInclusive)
{
	// Two 60-unit boxes touch with their centres 60 apart, and the margin of one moves the limit
	// to 61. The axes are judged one by one, so the corner case hits although its centres are
	// about 86 apart.
	const struct { const char* name; Float3 offset; bool hit; } cases[] = {
		{ "61 on x", { 61, 0, 0 }, true },
		{ "61.01 on x", { 61.01f, 0, 0 }, false },
		{ "61 on y", { 0, -61, 0 }, true },
		{ "61.01 on y", { 0, -61.01f, 0 }, false },
		{ "61 on z", { 0, 0, 61 }, true },
		{ "61.01 on z", { 0, 0, 61.01f }, false },
		{ "61 on x and y", { 61, 61, 0 }, true },
	};
	const Object a = Actor({ 100, 200, 0 }, 60);
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		const Object b = Actor({ 100 + c.offset.x, 200 + c.offset.y, c.offset.z }, 60);
		EXPECT_EQ(HitsBox(a, b), c.hit);
	}
}

TEST(BoxTests, SweptTestsWidenOneAxisByTheStepAndNarrowTheOther)
{
	// A 60-unit actor moving (20, 10) against a 100-unit block.
	const Object block = Actor({ 0, 0, 0 }, 100);
	// Each row runs both swept tests at the same place, so the second flag also shows the other
	// bound: at x = 91 the y test fails because its x bound is only 71.
	const struct { const char* name; Float3 at; bool x; bool y; } cases[] = {
		// x bound (100 + 20) / 2 + 30 + 1 = 91, y bound 30 + (100 - 10) / 2 + 1 = 76
		{ "x at 91", { 91, 0, 0 }, true, false },
		{ "x at 91.5", { 91.5f, 0, 0 }, false, false },
		{ "y at 76 inside x", { 0, 76, 0 }, true, true },
		{ "y at 76.5", { 0, 76.5f, 0 }, false, true },
		// y-swept: x bound 30 + (100 - 20) / 2 + 1 = 71, y bound 30 + (100 + 10) / 2 + 1 = 86
		{ "y at 86", { 0, 86, 0 }, false, true },
		{ "y at 86.5", { 0, 86.5f, 0 }, false, false },
		{ "x at 71 for the y test", { 71, 0, 0 }, true, true },
		{ "x at 71.5 for the y test", { 71.5f, 0, 0 }, true, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The step comes from the first argument, the mover; the block passed second is at rest.
		const Object mover = Actor(c.at, 60, { 20, 10, 0 });
		EXPECT_EQ(HitsBoxSweptX(mover, block), c.x);
		EXPECT_EQ(HitsBoxSweptY(mover, block), c.y);
	}
}

TEST(SphereTest, TouchingIsNotAHit)
{
	// The radii add up to 30 + 30 = 60, and the distance must be strictly less, unlike the
	// inclusive limit of the box tests.
	const Object a = Actor({ 0, 0, 0 }, 60);
	EXPECT_FALSE(HitsSphere(a, Actor({ 60, 0, 0 }, 60)));
	EXPECT_TRUE(HitsSphere(a, Actor({ 59.99f, 0, 0 }, 60)));
	EXPECT_TRUE(HitsSphere(a, Actor({ 30, 30, 30 }, 60))); // 3-D distance of about 52
}

TEST_F(Tables, IdsCountEntriesAndPurgedEntriesAreNotFound)
{
	Object a = Actor({}, 60);
	Object b = Actor({}, 60);
	Object c = Actor({}, 60);
	EXPECT_EQ(g_enemies.insert(&a), 0);
	EXPECT_EQ(g_enemies.insert(&b), 1);
	EXPECT_EQ(g_enemies.insert(&c), 2);
	ObjectList list;
	CollectEnemies(list);
	EXPECT_EQ(list, (ObjectList{ &a, &b, &c }));

	b.m_isDead = true;
	// Purging b lowers the size but does not renumber the rest: id 1 finds nothing and c keeps id
	// 2, so ids stay usable while actors die.
	PurgeDeadEnemies();
	EXPECT_EQ(g_enemies.size(), 2);
	EXPECT_EQ(g_enemies.find(1), nullptr);
	EXPECT_EQ(g_enemies.find(2), &c);
	int visited = 0;
	// The walk must skip the slot b left behind, hence two visits although the ids run up to 2.
	g_enemies.forEach([&](Object& o) { EXPECT_FALSE(o.m_isDead); ++visited; });
	EXPECT_EQ(visited, 2);
	// The actor itself is untouched: the tables never own.
	EXPECT_EQ(b.m_size.x, 60);
}

TEST_F(Tables, DistanceRuleIsStrictAt400And1600FromThePlayer)
{
	Object player = Actor({ 1000, -500, 0 }, 60);
	g_players.insert(&player);
	// Both limits are exclusive: at exactly 400 an actor is no longer near but still visible, and
	// at exactly 1600 it is no longer visible.
	const struct { const char* name; float dx; bool nearby; bool visible; } cases[] = {
		{ "399.99", 399.99f, true, true },
		{ "400", 400, false, true },
		{ "1599.9", 1599.9f, false, true },
		{ "1600", 1600, false, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		Object o = Actor({ 1000 + c.dx, -500, 0 }, 100);
		ApplyDistanceRule(o);
		EXPECT_EQ(o.m_isNear, c.nearby);
		EXPECT_EQ(o.m_isVisible, c.visible);
		// The item is placed along y instead of x, so the rule is measured on both axes.
		Object item = Actor({ 1000, -500 - c.dx, 0 }, 50);
		// Set beforehand, since from 400 on the rule would clear the flag if the false argument
		// did not keep it out.
		item.m_isNear = true;
		ApplyDistanceRule(item, false);
		EXPECT_TRUE(item.m_isNear); // items keep their near flag
		EXPECT_EQ(item.m_isVisible, c.visible);
	}
}

TEST_F(Tables, WithoutAPlayerTheDistanceRuleMeasuresFromTheOrigin)
{
	ASSERT_EQ(FindPlayer(), nullptr);
	// 300 from the origin is inside the near limit of 400; the later move to 2000 is beyond the
	// visible limit of 1600.
	Object o = Actor({ 300, 0, 0 }, 100);
	ApplyDistanceRule(o);
	EXPECT_TRUE(o.m_isNear);
	o.m_position = { 2000, 0, 0 };
	ApplyDistanceRule(o);
	EXPECT_FALSE(o.m_isVisible);
}
