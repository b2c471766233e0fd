// Enemies, the boss and items on small maps: detection ranges and times, charges, knocks, their
// destruction, what a destroyed one may no longer do, friction and charge speeds, the boss's
// vulnerability and its satellites' turn.
#include <algorithm>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "GameFixture.hpp"
#include "game/actors/Enemy.hpp"
#include "game/actors/EnemyBoss.hpp"
#include "game/actors/Item.hpp"
#include "game/actors/Player.hpp"
#include "game/actors/Wall.hpp"

using namespace hue;
using hue::test::GameFixture;
using hue::test::MapText;
namespace Keys = orx::Input;

namespace
{
	class EnemyTest : public GameFixture
	{
	protected:
		// These accessors cast and dereference without a check, so buildStage must have placed the
		// actor first. An enemy that has been dropped from g_enemies is no longer found, so a test
		// that outlives it has to keep a pointer.
		CPlayer& player() { return *static_cast<CPlayer*>(FindPlayer()); }
		CEnemy& enemy(const int id = 0) { return *static_cast<CEnemy*>(g_enemies.find(id)); }
		CEnemyBoss& boss() { return *static_cast<CEnemyBoss*>(FindBoss()); }

		// Frames until the predicate holds, at most limit (then limit + 1).
		template <class P>
		int framesUntil(P done, const int limit)
		{
			// The predicate is tested before each frame, so a condition that already holds gives
			// 0. Callers treat limit + 1 as a timeout, so the limit must leave room for the
			// expected count.
			int frames = 0;
			while (!done() && frames <= limit)
			{
				stageFrame();
				++frames;
			}
			return frames;
		}
	};
}

TEST_F(EnemyTest, AnEnemyChargesAfter50FramesWithinTheStagesRangePlus100)
{
	// The comparison is strict: in stage 0 an enemy at 499 charges and one at 500 does not.
	const struct { int stage; float distance; bool charges; } cases[] = {
		{ 0, 499, true }, { 0, 500, false }, { 1, 399, true }, { 1, 400, false }, { 3, 899, true }, { 3, 900, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "stage " << c.stage << " at " << c.distance);
		buildStage(MapText().set(7, 40, Cell::Player).set(2, 2, Cell::Enemy), c.stage);
		CEnemy& e = enemy();
		// Up and to the right, so the distance is measured in 3-D, not along one axis.
		e.m_position = { 4000 + c.distance * 0.6f, -700 + c.distance * 0.8f, 0 };
		// The first frame only draws it: an enemy updates once it has been seen.
		const int frames = framesUntil([&] { return e.m_state == EnemyState::Charging; }, 80);
		if (c.charges)
		{
			// One frame in which it is only drawn, then 50 frames of detection.
			EXPECT_EQ(frames, 51);
			const float length = std::hypot(e.m_direction.x, e.m_direction.y);
			EXPECT_NEAR(length, 1.0f, 1e-6f);
			EXPECT_LT(e.m_direction.x, 0);
			EXPECT_LT(e.m_direction.y, 0);
		}
		else
		{
			// The limit of 80 plus one, which means it never charged. The detection count must not
			// have built up out of range either.
			EXPECT_EQ(frames, 81);
			EXPECT_EQ(e.m_detectFrames, 0);
		}
	}
}

TEST_F(EnemyTest, AChargeKnocksThePlayerBackUnlessItIsInRainbowMode)
{
	for (const bool rainbow : { false, true })
	{
		SCOPED_TRACE(rainbow ? "rainbow" : "normal");
		buildStage(MapText().set(7, 40, Cell::Player).set(7, 44, Cell::Enemy));
		if (rainbow)
		{
			player().m_state = PlayerMode::Rainbow;
		}
		const int frames = framesUntil([&] { return enemy().m_state == EnemyState::Charging; }, 80);
		ASSERT_EQ(frames, 51);
		// A charge covers 35 × 0.95 = 33.25 units a frame, so even the full 400 units between the
		// two take about 12 frames and 30 are ample.
		framesUntil([&] { return enemy().m_state != EnemyState::Charging; }, 30);
		EXPECT_EQ(enemy().m_state, EnemyState::Idle);
		EXPECT_GT(enemy().m_velocity.x, 0) << "it bounces off";
		if (rainbow)
		{
			EXPECT_EQ(player().m_state, PlayerMode::Rainbow);
			EXPECT_EQ(player().m_position.x, 4000);
		}
		else
		{
			EXPECT_EQ(player().m_state, PlayerMode::Knocked);
			// The player is thrown to the left, in the direction of the charge and at the full
			// charge speed of 35.
			EXPECT_FLOAT_EQ(player().m_velocity.x, -35);
		}
	}
}

TEST_F(EnemyTest, NoChargeStartsOrGoesOnWhileThePlayerIsDead)
{
	buildStage(MapText().set(7, 40, Cell::Player).set(7, 44, Cell::Enemy));
	framesUntil([&] { return enemy().m_state == EnemyState::Charging; }, 80);
	ASSERT_EQ(enemy().m_state, EnemyState::Charging);
	player().m_state = PlayerMode::Dead;
	// Coming to rest does not end the charge while the player is dead: the speed reaches 0 but the
	// state stays Charging, so the state alone does not tell that an enemy is moving.
	stageFrames(30);
	EXPECT_EQ(enemy().m_velocity.x, 0) << "the charge died away by friction";
	EXPECT_EQ(enemy().m_state, EnemyState::Charging);
}

TEST_F(EnemyTest, PushedInNormalModeAnEnemyShattersAWallAndSurvivesInAttackModeABlockDestroysIt)
{
	const struct { const char* name; orx::Key mode; int solid; bool destroyed; } cases[] = {
		{ "normal against a wall", Keys::KeyZ, Cell::Wall, false },
		{ "attack against a block", Keys::KeyX, Cell::Block, true },
		{ "attack against a wall", Keys::KeyX, Cell::Wall, true },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		buildStage(MapText().set(7, 40, Cell::Player).set(7, 41, Cell::Enemy).set(7, 44, c.solid));
		enemy().m_position.x = 4070; // within reach of the player's first step
		// The mode key gets a frame of its own, so the mode is set before the step that pushes.
		// The keys are released after that step, which leaves the enemy to slide by itself.
		hold({ c.mode });
		stageFrame();
		hold({ Keys::KeyRight });
		stageFrame();
		hold({});
		ASSERT_EQ(enemy().m_state, EnemyState::Knocked);
		// Pushed at 30 or 60, less its own friction in the same frame.
		EXPECT_EQ(enemy().m_velocity.x, c.mode == Keys::KeyZ ? 28.5f : 57.0f);
		// Even the slower push gets there: its thirteen steps start at about 27.1, shrink by 5%
		// each and add up to about 264 units. That brings the enemy well within 100 of a solid
		// that was 330 away.
		stageFrames(13);
		if (c.solid == Cell::Wall)
		{
			EXPECT_EQ(g_walls.find(0)->m_state, CWall::Shattered);
		}
		EXPECT_EQ(enemy().m_state == EnemyState::Dead, c.destroyed);
		if (c.destroyed)
		{
			ASSERT_EQ(enemy().m_explosions.m_children.size(), 1u);
			EXPECT_EQ(enemy().m_explosions.m_children[0]->m_particles.size(), 60u);
		}
	}
}

TEST_F(EnemyTest, ADestroyedEnemyIsDroppedAfter60FramesAndStaysWithTheStageForThoseThatListIt)
{
	buildStage(MapText().set(7, 40, Cell::Player).set(7, 41, Cell::Enemy).set(7, 46, Cell::Block));
	// The pointer is kept because the lookup by id returns null once the enemy has been dropped.
	CEnemy* e = &enemy();
	e->m_position.x = 4070;
	hold({ Keys::KeyX });
	stageFrame();
	hold({ Keys::KeyRight });
	stageFrame();
	hold({});
	const int frames = framesUntil([&] { return e->m_state == EnemyState::Dead; }, 20);
	// A count of 21 would mean that it was never destroyed, and the frames counted next would have
	// no meaning.
	ASSERT_LE(frames, 20);
	const int dropped = framesUntil([&] { return g_enemies.find(0) == nullptr; }, 80);
	EXPECT_EQ(dropped, 59) << "60 frames with the one it was destroyed in";
	// The player's copy of the table still lists it, and it is still there: the stage owns it.
	ASSERT_EQ(player().m_enemies.size(), 1u);
	EXPECT_EQ(player().m_enemies[0], e);
	EXPECT_EQ(e->m_state, EnemyState::Dead);
	e->m_position = player().m_position; // a dead enemy is not pushed
	// Nearness is forced as well, so the dead state is the only thing left that can prevent the
	// push.
	e->m_isNear = true;
	const float velocity = e->m_velocity.x;
	hold({ Keys::KeyRight });
	stageFrames(3);
	EXPECT_EQ(e->m_velocity.x, velocity);
	EXPECT_EQ(e->m_state, EnemyState::Dead);
}

TEST_F(EnemyTest, AnEnemyDestroyedByAHitTakesTheOtherHitsOfThatSweepAndSkipsTheBlocksAfterTheWalls)
{
	// Knocked at 40 (38 after friction) from (3000, -700) unless given; the solids are listed in
	// the order given, so the first is tested first. Each hit steps it back, turns the axis round
	// and, at that speed, destroys it with a burst where it stands.
	struct Solid { int code; float x; float y; };
	// A hit steps back by the whole velocity and only then turns its axis. Between two walls the
	// enemy goes from 3000 to 3038, back to 3000 with speed -38, and the second hit subtracts that
	// and ends at 3038. With one wall it goes from (3050, -700) to (3088, -662) and back; the x
	// speed is now -38, so the hit along y steps back by (-38, 38) to (3088, -738).
	const struct { const char* name; std::vector<Solid> solids; Float3 start; Float3 velocity; std::vector<float> bursts; Float3 end; } cases[] = {
		{ "two walls", { { Cell::Wall, 3100, -700 }, { Cell::Wall, 2900, -700 } }, { 3000, -700, 0 }, { 40, 0, 0 }, { 3000, 3038 }, { 3038, -700, 0 } },
		{ "two blocks", { { Cell::Block, 3100, -700 }, { Cell::Block, 2900, -700 } }, { 3000, -700, 0 }, { 40, 0, 0 }, { 3000, 3038 }, { 3038, -700, 0 } },
		{ "one wall along x, then along y", { { Cell::Wall, 3100, -620 } }, { 3050, -700, 0 }, { 40, 40, 0 }, { 3050, 3088 }, { 3088, -738, 0 } },
		{ "a wall, then no block", { { Cell::Wall, 3100, -700 }, { Cell::Block, 2900, -700 } }, { 3000, -700, 0 }, { 40, 0, 0 }, { 3000 }, { 3000, -700, 0 } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		MapText map;
		map.set(7, 40, Cell::Player).set(7, 30, Cell::Enemy);
		for (size_t i = 0; i < c.solids.size(); ++i)
		{
			// The map cells only create the solids, parked away from the enemy. Their exact
			// positions are set once the stage is built.
			map.set(2, 35 + static_cast<int>(i), c.solids[i].code);
		}
		buildStage(map);
		int walls = 0;
		int blocks = 0;
		for (const Solid& solid : c.solids)
		{
			// Walls and blocks are numbered separately, each from 0 in the order of the list, so
			// each kind needs its own counter.
			Object* placed = solid.code == Cell::Wall ? g_walls.find(walls++) : g_blocks.find(blocks++);
			placed->m_position = { solid.x, solid.y, 0 };
		}
		CEnemy& e = enemy();
		e.m_position = c.start;
		stageFrame(); // seen, so it updates in the next frame
		e.m_state = EnemyState::Knocked;
		e.m_velocity = c.velocity;
		stageFrame();
		EXPECT_EQ(e.m_state, EnemyState::Dead) << "not revived by a later hit";
		EXPECT_EQ(e.m_position.x, c.end.x);
		EXPECT_EQ(e.m_position.y, c.end.y);
		EXPECT_EQ(e.m_explosions.m_children.size(), c.bursts.size());
		// The size check above does not stop the test, so the loop is bounded by the shorter list
		// to avoid reading past its end.
		for (size_t i = 0; i < std::min(c.bursts.size(), e.m_explosions.m_children.size()); ++i)
		{
			EXPECT_EQ(e.m_explosions.m_children[i]->m_position.x, c.bursts[i]) << "burst " << i;
		}
		// The second wall counts too: it shatters although the enemy was already dead when it
		// struck it.
		for (orx::int32 id = 0; id < walls; ++id)
		{
			EXPECT_EQ(g_walls.find(id)->m_state, CWall::Shattered) << "wall " << id;
		}
	}
}

TEST_F(EnemyTest, TheBossChargesAfter60FramesWithin480)
{
	for (const float distance : { 479.0f, 480.0f })
	{
		SCOPED_TRACE(distance);
		buildStage(MapText().set(7, 40, Cell::Player).set(2, 2, Cell::Boss));
		boss().m_position = { 4000 - distance, -700, 0 };
		const int frames = framesUntil([&] { return boss().m_state == EnemyState::Charging; }, 90);
		// One frame of drawing and 60 of detection make 61, while 91 is the limit plus one. As for
		// an enemy the limit is exclusive, so 479 charges and 480 does not.
		EXPECT_EQ(frames, distance < 480 ? 61 : 91);
	}
}

TEST_F(EnemyTest, TheBossPushedIntoABlockExplodesAndClearsTheStage)
{
	buildStage(MapText().set(7, 40, Cell::Player).set(7, 42, Cell::Boss).set(7, 43, Cell::Block));
	boss().m_position.x = 4100;
	// The satellites hold world positions of their own, so they are shifted by the same 100 units
	// as the boss. Otherwise they would no longer be 60 from its centre.
	for (const auto& joint : boss().m_joints)
	{
		joint->m_position.x -= 100;
	}
	hold({ Keys::KeyX });
	stageFrame();
	hold({ Keys::KeyRight });
	stageFrame();
	hold({});
	EXPECT_TRUE(boss().m_vulnerable);
	const int frames = framesUntil([&] { return boss().m_state == EnemyState::Dead; }, 10);
	ASSERT_LE(frames, 10);
	ASSERT_NE(boss().m_explosions, nullptr);
	EXPECT_EQ(boss().m_explosions->m_children[0]->m_particles.size(), 120u);
	const int untilCleared = framesUntil([&] { return g_pauseState == PauseState::Cleared; }, 80);
	// One frame more than the 59 after which a destroyed enemy is dropped. The burst is released
	// by then, so m_explosions must be checked for null after this point.
	EXPECT_EQ(untilCleared, 60);
	EXPECT_EQ(boss().m_explosions, nullptr);
	EXPECT_EQ(FindBoss(), &boss()) << "the boss is never dropped";
	int fade = 0;
	// The bound of 200 ends the loop if the scene never changes, so a failure shows up as a wrong
	// count and not as a hang.
	while (g_nextScene != SceneKind::Clear && fade < 200)
	{
		stageFrame();
		++fade;
		EXPECT_EQ(player().m_position.x, 4000) << "nothing moves";
	}
	EXPECT_EQ(fade, 100) << "the fade starts in the frame after and lasts 100 frames";
}

TEST_F(EnemyTest, AnIdleBossOnlyTakesAKnockAndItsSatellitesKeepTheirDistance)
{
	// The boss stands 500 units from the player, beyond its detection limit of 480, so no charge
	// can interfere with the knock.
	buildStage(MapText().set(7, 15, Cell::Player).set(7, 10, Cell::Boss).set(7, 12, Cell::Wall));
	CEnemyBoss& b = boss();
	stageFrame();
	b.m_state = EnemyState::Knocked;
	// With friction 0.8 the steps are 48, 38.4, 30.7 and 24.6, about 142 in four frames, enough to
	// strike the wall 200 away.
	b.m_velocity = { 60, 0, 0 }; // not pushed by the player, so not vulnerable
	stageFrames(4);
	EXPECT_NE(b.m_state, EnemyState::Dead);
	EXPECT_EQ(g_walls.find(0)->m_state, CWall::Shattered);
	// The distance must hold after the slide and the bounce, which shows that the satellites are
	// carried along with the boss.
	for (const auto& joint : b.m_joints)
	{
		const float d = std::hypot(joint->m_position.x - b.m_position.x, joint->m_position.y - b.m_position.y);
		EXPECT_NEAR(d, 60, 0.01);
	}
}

TEST_F(EnemyTest, ADestroyedBossIsKnockedAndDestroyedAgainByTheOtherHitsOfItsFrame)
{
	// Pushed at 60 (48 after friction) to the left from 3000, vulnerable: the block on the left
	// destroys it where it steps back to; a solid within reach on the right then knocks it and
	// destroys it again, its burst replaced by one where it stands after that second step back.
	const struct { const char* name; int right; float end; } cases[] = {
		{ "a block on each side", Cell::Block, 2952 },
		{ "a block, then a wall", Cell::Wall, 2952 },
		{ "a block alone", Cell::Empty, 3000 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		buildStage(MapText().set(7, 40, Cell::Player).set(7, 30, Cell::Boss).set(7, 28, Cell::Block).set(7, 32, c.right));
		CEnemyBoss& b = boss();
		g_blocks.find(0)->m_position.x = 3000 - 150;
		// Ids follow the map from left to right, so the left block is 0 and a block on the right
		// is 1. A wall has its own numbering and is 0. With an empty cell there is nothing to
		// move.
		Object* right = c.right == Cell::Block ? g_blocks.find(1) : c.right == Cell::Wall ? g_walls.find(0) : nullptr;
		if (right)
		{
			right->m_position.x = 3000 + 130;
		}
		stageFrame();
		b.m_state = EnemyState::Knocked;
		b.m_vulnerable = true;
		b.m_velocity = { -60, 0, 0 };
		stageFrame();
		EXPECT_EQ(b.m_state, EnemyState::Dead);
		EXPECT_EQ(b.m_position.x, c.end);
		// Checked with a null test and without stopping, so the burst is read only if there is
		// exactly one and the wall is still checked after a failure.
		const bool oneBurst = b.m_explosions && b.m_explosions->m_children.size() == 1;
		EXPECT_TRUE(oneBurst);
		if (oneBurst)
		{
			EXPECT_EQ(b.m_explosions->m_children[0]->m_position.x, c.end) << "the last hit's burst";
			EXPECT_EQ(b.m_explosions->m_children[0]->m_particles.size(), 120u);
		}
		if (c.right == Cell::Wall)
		{
			EXPECT_EQ(g_walls.find(0)->m_state, CWall::Shattered);
		}
		stageFrames(5);
		EXPECT_EQ(b.m_state, EnemyState::Dead) << "nothing brings it back";
	}
}

TEST_F(EnemyTest, ItemsChangeColourEvery30Frames)
{
	buildStage(MapText().set(7, 40, Cell::Player).set(7, 45, Cell::Item));
	CItem& item = *static_cast<CItem*>(g_items.find(0));
	int changes = 0;
	orx::ColorF last = item.m_colour;
	for (int f = 1; f <= 90; ++f)
	{
		stageFrame();
		// The counter returns to 0 on every thirtieth frame, so 90 frames hold three colour draws.
		EXPECT_EQ(item.m_colourTick, f % 30);
		changes += !(item.m_colour == last);
		last = item.m_colour;
	}
	EXPECT_GE(changes, 2) << "three draws of 64 colours: at most one may repeat by chance with this seed";
}

TEST_F(EnemyTest, FrictionAndChargeSpeedOfAnEnemyAndOfTheBoss)
{
	const struct { const char* name; int code; float friction; float chargeSpeed; } cases[] = {
		{ "enemy", Cell::Enemy, 0.95f, 35 },
		{ "boss", Cell::Boss, 0.8f, 50 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A thousand units from the player: seen, out of reach and out of detection range.
		buildStage(MapText().set(7, 40, Cell::Player).set(7, 30, c.code));
		Object& actor = c.code == Cell::Boss ? static_cast<Object&>(boss()) : static_cast<Object&>(enemy());
		// The direction is taken from the concrete type, while state, velocity and position are
		// reached through Object for both actors.
		Float3& direction = c.code == Cell::Boss ? boss().m_direction : enemy().m_direction;
		stageFrame();
		ASSERT_TRUE(actor.m_isVisible);

		actor.m_state = EnemyState::Knocked;
		actor.m_velocity = { 40, -20, 0 };
		stageFrame();
		EXPECT_FLOAT_EQ(actor.m_velocity.x, 40 * c.friction);
		EXPECT_FLOAT_EQ(actor.m_velocity.y, -20 * c.friction);
		// The step uses the slowed velocity: an enemy ends at 3000 + 38 = 3038, the boss at 3000 +
		// 32 = 3032.
		EXPECT_FLOAT_EQ(actor.m_position.x, 3000 + 40 * c.friction);

		actor.m_state = EnemyState::Charging;
		direction = { 0.6f, -0.8f, 0 };
		stageFrame();
		// The charge speed is set after friction and the step, so the velocity reads the full
		// value at the end of the frame: 21 along x for an enemy, 30 for the boss.
		EXPECT_FLOAT_EQ(actor.m_velocity.x, 0.6f * c.chargeSpeed);
		EXPECT_FLOAT_EQ(actor.m_velocity.y, -0.8f * c.chargeSpeed);
		const float x = actor.m_position.x;
		stageFrame();
		// The second charging frame starts from that full speed and slows it before moving: 21 ×
		// 0.95 = 19.95 for an enemy, 30 × 0.8 = 24 for the boss.
		EXPECT_NEAR(actor.m_position.x - x, 0.6f * c.chargeSpeed * c.friction, 1e-3) << "friction first, then the step";
		EXPECT_EQ(actor.m_state, EnemyState::Charging);
	}
}

TEST_F(EnemyTest, TheBossLosesItsVulnerabilityInEveryIdleFrameWhileThePlayerLives)
{
	const struct { const char* name; orx::int32 state; bool playerAlive; bool vulnerable; } cases[] = {
		{ "idle", EnemyState::Idle, true, false },
		{ "knocked", EnemyState::Knocked, true, true },
		{ "charging", EnemyState::Charging, true, true },
		{ "idle with the player dead", EnemyState::Idle, false, true },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		buildStage(MapText().set(7, 40, Cell::Player).set(7, 30, Cell::Boss));
		CEnemyBoss& b = boss();
		stageFrame();
		b.m_state = c.state;
		// A knock at 20 is still 16 after friction, so the boss remains knocked through the one
		// frame under test.
		b.m_velocity = c.state == EnemyState::Knocked ? Float3{ 20, 0, 0 } : Float3{};
		b.m_direction = { -1, 0, 0 };
		b.m_vulnerable = true;
		if (!c.playerAlive)
		{
			player().m_state = PlayerMode::Dead;
		}
		stageFrame();
		EXPECT_EQ(b.m_state, c.state);
		EXPECT_EQ(b.m_vulnerable, c.vulnerable);
	}
}

TEST_F(EnemyTest, TheSatellitesTurnThreeDegreesClockwiseInEveryFrameAtTheirDistance)
{
	// Out of sight of the player the boss stays where it is; its satellites still turn.
	buildStage(MapText().set(7, 40, Cell::Player).set(7, 10, Cell::Boss));
	CEnemyBoss& b = boss();
	// The angle is in degrees and taken around the boss's current position. It lies between -180
	// and 180, so it jumps by a full turn where the two ends meet.
	const auto angleOf = [&](const Object& joint) {
		return std::atan2(joint.m_position.y - b.m_position.y, joint.m_position.x - b.m_position.x) * 180 / 3.14159265358979;
	};
	const double start[] = { 0, 180, 90, -90 }; // (+60, 0), (-60, 0), (0, +60), (0, -60)
	ASSERT_EQ(b.m_joints.size(), 4u);
	for (int turns = 1; turns <= 30; ++turns)
	{
		stageFrame();
		// Asserted in each turn, because the test is about satellites that keep turning while the
		// boss is out of sight and does not update its movement.
		ASSERT_FALSE(b.m_isVisible);
		for (size_t i = 0; i < 4; ++i)
		{
			SCOPED_TRACE(testing::Message() << "satellite " << i << " after " << turns);
			double expected = start[i] - 3.0 * turns;
			// Brings the expected angle to the same turn as the measured one. The last satellite
			// should reach -90 - 90 = -180 after 30 frames; if it is measured as 180, round(-360 /
			// 360) = -1 adds a full turn and the two agree.
			expected -= 360 * std::round((expected - angleOf(*b.m_joints[i])) / 360);
			EXPECT_NEAR(angleOf(*b.m_joints[i]), expected, 0.01);
			const Float3& p = b.m_joints[i]->m_position;
			EXPECT_NEAR(std::hypot(p.x - b.m_position.x, p.y - b.m_position.y), 60, 0.01);
		}
	}
	EXPECT_EQ(b.m_position.x, 1000);
	EXPECT_NEAR(b.m_joints[0]->m_position.x, 1000, 0.01) << "a quarter turn clockwise brings (+60, 0) to (0, -60)";
	EXPECT_NEAR(b.m_joints[0]->m_position.y, -700 - 60, 0.01);
}
