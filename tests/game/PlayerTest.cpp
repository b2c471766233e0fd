// The player on small maps: movement keys, modes and gauges, rainbow mode, knock-back, death and
// the restart request.
#include <algorithm>
#include <gtest/gtest.h>
#include "GameFixture.hpp"
#include "engine/graphics/Sprite.hpp"
#include "game/actors/Item.hpp"
#include "game/actors/Player.hpp"
#include "game/actors/Wall.hpp"

using namespace hue;
using hue::test::GameFixture;
using hue::test::MapText;
using orx::Key;
namespace Keys = orx::Input;

namespace
{
	class PlayerTest : public GameFixture
	{
	protected:
		// A player at (7, 40) of a bordered map, plus the cells given.
		CPlayer& build(std::initializer_list<std::tuple<int, int, int>> cells = {})
		{
			MapText map;
			map.border();
			map.set(7, 40, Cell::Player);
			for (const auto& [r, c, code] : cells)
			{
				map.set(r, c, code);
			}
			buildStage(map);
			return *static_cast<CPlayer*>(FindPlayer());
		}
	};
}

TEST_F(PlayerTest, ArrowKeysMoveAtFifteenAndOppositeKeysFavourRightAndUp)
{
	const struct { const char* name; std::initializer_list<Key> keys; float dx; float dy; } cases[] = {
		{ "right", { Keys::KeyRight }, 15, 0 },
		{ "left", { Keys::KeyLeft }, -15, 0 },
		{ "right and left", { Keys::KeyRight, Keys::KeyLeft }, 15, 0 },
		{ "up and down", { Keys::KeyUp, Keys::KeyDown }, 0, 15 },
		{ "down", { Keys::KeyDown }, 0, -15 },
		{ "diagonal is not normalised", { Keys::KeyUp, Keys::KeyLeft }, -15, 15 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new stage for each case puts the player back at (4000, -700), so the steps do not add
		// up.
		CPlayer& player = build();
		hold(c.keys);
		stageFrame();
		EXPECT_EQ(player.m_position.x, 4000 + c.dx);
		EXPECT_EQ(player.m_position.y, -700 + c.dy);
	}
}

TEST_F(PlayerTest, AttackModeUsesItsGaugeUpInItsHundredthFrameEndingAtZeroAndItRefillsIn200)
{
	// Attack mode costs 3 a frame and each frame gives 1 back, a net 2. From 200 the gauge is at 2
	// after 99 frames; the hundredth takes it to -1, which ends the mode, and the regain leaves 0.
	CPlayer& player = build();
	hold({ Keys::KeyX });
	stageFrame();
	hold({});
	EXPECT_EQ(player.m_state, PlayerMode::Attack);
	EXPECT_EQ(player.m_power, 4);
	int frames = 1;
	// The cap of 300 turns a mode that never ends into a failed count instead of an endless loop.
	while (player.m_state == PlayerMode::Attack && frames < 300)
	{
		stageFrame();
		++frames;
	}
	EXPECT_EQ(frames, 100);
	EXPECT_EQ(player.m_state, PlayerMode::Normal);
	EXPECT_EQ(player.m_attackGauge, 0) << "drained from 2 to -1, then the frame's regain";
	// One point a frame from 0: 199 after 199 frames, 200 after one more, and there the gauge
	// stops.
	stageFrames(199);
	EXPECT_EQ(player.m_attackGauge, 199);
	stageFrame();
	EXPECT_EQ(player.m_attackGauge, 200);
	stageFrame();
	EXPECT_EQ(player.m_attackGauge, 200);
}

TEST_F(PlayerTest, TheFrameAfterAGaugeEmptiesForcesNormalMode)
{
	CPlayer& player = build();
	player.m_state = PlayerMode::Attack;
	player.m_attackGauge = 2;
	stageFrame();
	ASSERT_EQ(player.m_state, PlayerMode::Normal);
	ASSERT_EQ(player.m_attackGauge, 0);
	// C does enter escape mode and sets its power and cost, but the attack gauge still stands at 0
	// when the gauges are checked, so the mode is taken back within the frame.
	hold({ Keys::KeyC });
	stageFrame();
	EXPECT_EQ(player.m_state, PlayerMode::Normal) << "the empty attack gauge ends escape mode too";
	EXPECT_EQ(player.m_power, 0.5f) << "escape mode held for that frame's collisions";
	EXPECT_EQ(player.m_escapeGauge, 198);
	EXPECT_EQ(player.m_attackGauge, 1);
	hold({});
	// A frame without C makes the next hold a new press. The attack gauge is above 0 by now, so
	// this time escape mode stays.
	stageFrame();
	hold({ Keys::KeyC });
	stageFrame();
	EXPECT_EQ(player.m_state, PlayerMode::Escape);
}

TEST_F(PlayerTest, AnItemPickedInTheFrameAGaugeRunsOutGivesARainbowModeThatEndsTheNextFrame)
{
	CPlayer& player = build({ { 2, 2, Cell::Item } });
	// The item is made in a far cell and moved onto the player after loading, so the pick falls in
	// the very next frame.
	g_items.find(0)->m_position = player.m_position;
	player.m_state = PlayerMode::Attack;
	player.m_attackGauge = 2;
	// The order within the frame matters: the gauge goes from 2 to -1 and ends attack mode, then
	// the item starts rainbow mode, and the regain leaves the gauge at 0. That 0 ends rainbow mode
	// one frame later.
	stageFrame();
	ASSERT_EQ(player.m_state, PlayerMode::Rainbow);
	EXPECT_EQ(player.m_attackGauge, 0);
	EXPECT_EQ(player.m_rainbowTimer, 200);
	stageFrame();
	EXPECT_EQ(player.m_state, PlayerMode::Normal);
	// Ending the mode puts the timer back to its full 200, ready for the next item.
	EXPECT_EQ(player.m_rainbowTimer, 200);
	EXPECT_EQ(player.m_attackGauge, 1);
}

TEST_F(PlayerTest, EscapeModeIsFasterAndWeaker)
{
	CPlayer& player = build();
	hold({ Keys::KeyC });
	stageFrame();
	EXPECT_EQ(player.m_state, PlayerMode::Escape);
	hold({ Keys::KeyRight });
	stageFrame();
	// 19.5 is 1.3 times the normal speed of 15.
	EXPECT_EQ(player.m_velocity.x, 19.5f);
	EXPECT_EQ(player.m_power, 0.5f);
	EXPECT_EQ(player.m_escapeGauge, 200 - 2 - 2);
	hold({ Keys::KeyZ });
	stageFrame();
	EXPECT_EQ(player.m_state, PlayerMode::Normal);
	EXPECT_EQ(player.m_speed, 15);
}

TEST_F(PlayerTest, AttackWithAnEmptyGaugeEndsInTheSameFrameKeepingItsPowerForThatFrame)
{
	CPlayer& player = build();
	// The cost of 3 takes the gauge to exactly 0, which already ends the mode; the regain then
	// makes it 1. The power was set before that check and stays at 4.
	player.m_attackGauge = 3;
	hold({ Keys::KeyX });
	stageFrame();
	EXPECT_EQ(player.m_state, PlayerMode::Normal);
	EXPECT_EQ(player.m_power, 4);
	EXPECT_EQ(player.m_attackGauge, 1);
}

TEST_F(PlayerTest, AnItemGivesTwoHundredFramesOfRainbowModeThatFadeItsMusicOut)
{
	CPlayer& player = build({ { 2, 2, Cell::Item }, { 2, 4, Cell::Item } });
	// The pointer is taken before the pick because the table no longer finds the item afterwards,
	// while the actor itself can still be read.
	Object* first = g_items.find(0);
	first->m_position = player.m_position;
	g_items.find(1)->m_position = { player.m_position.x + 200, player.m_position.y, 0 };
	hold({});
	stageFrame(); // the item is touched without a near test
	EXPECT_EQ(player.m_state, PlayerMode::Rainbow);
	EXPECT_EQ(first->m_state, 0);
	EXPECT_TRUE(first->m_isDead);
	EXPECT_EQ(g_items.find(0), nullptr) << "dropped in the frame it was picked";
	EXPECT_EQ(player.m_rainbowTimer, 200);

	// The timer falls from 200 to 50. It is below 100 in the last 50 of these frames, so the
	// volume loses 50 * 0.01 = 0.5.
	stageFrames(150);
	EXPECT_EQ(player.m_rainbowTimer, 50);
	EXPECT_NEAR(player.m_rainbowVolume, 0.5, 1e-9) << "0.01 less in each frame with the timer below 100";
	EXPECT_EQ(player.m_power, 10);

	hold({ Keys::KeyRight }); // to the second item, which restarts the timer and the volume
	// 14 steps of 15 are 210 units, enough to reach the item 200 away. At most 14 frames can have
	// run off the new 200, hence the bound of 186, and the volume is still full because the timer
	// is far above 100.
	stageFrames(14);
	EXPECT_EQ(g_items.find(1), nullptr);
	EXPECT_EQ(player.m_state, PlayerMode::Rainbow);
	EXPECT_GE(player.m_rainbowTimer, 186);
	EXPECT_GT(player.m_rainbowVolume, 0.99);

	hold({});
	int frames = 0;
	while (player.m_state == PlayerMode::Rainbow && frames < 400)
	{
		stageFrame();
		++frames;
	}
	EXPECT_LE(frames, 200);
	EXPECT_EQ(player.m_state, PlayerMode::Normal);
	EXPECT_EQ(player.m_rainbowTimer, 200);
	// The whole fade is 100 frames of 0.01, so the volume reaches 0 just as the mode ends.
	EXPECT_NEAR(player.m_rainbowVolume, 0.0, 1e-9);
}

TEST_F(PlayerTest, ZXAndCDoNothingInRainbowMode)
{
	CPlayer& player = build({ { 2, 2, Cell::Item } });
	g_items.find(0)->m_position = player.m_position;
	stageFrame();
	ASSERT_EQ(player.m_state, PlayerMode::Rainbow);
	// The three keys take six frames in all, well inside the 200 of the timer, so the mode cannot
	// end by itself here.
	for (const Key key : { Keys::KeyZ, Keys::KeyX, Keys::KeyC })
	{
		hold({ key });
		stageFrame();
		hold({});
		stageFrame();
		EXPECT_EQ(player.m_state, PlayerMode::Rainbow);
	}
}

TEST_F(PlayerTest, KnockedIntoABlockAt25DiesThenFadesAndRequestsTheRestartOnThe111thFrame)
{
	CPlayer& player = build({ { 7, 41, Cell::Block } });
	stageFrame(); // near flags
	player.m_state = PlayerMode::Knocked;
	// Friction multiplies the speed by 0.95 before the hit is judged, so 26.4 arrives just above
	// the deadly 25.
	player.m_velocity = { 26.4f, 0, 0 }; // 25.08 after the first frame's friction
	// Set to Run first, so that the Switch seen later can only come from the player's restart
	// request.
	g_sceneState = SceneManagerState::Run;
	int frame = 0;
	while (player.m_state != PlayerMode::Dead && frame < 20)
	{
		stageFrame();
		++frame;
	}
	ASSERT_EQ(player.m_state, PlayerMode::Dead);
	ASSERT_NE(player.m_explosions, nullptr);
	EXPECT_EQ(player.m_explosions->m_children.size(), 1u);
	EXPECT_EQ(player.m_explosions->m_children[0]->m_particles.size(), 300u);

	for (int after = 1; after <= 111; ++after)
	{
		// Only the pausing frame counts here. The ten paused frames and the one that resumes leave
		// the count at 50, so the checks below hold as if there had been no pause.
		if (after == 50)
		{
			// The pausing frame still updates; pausing then suspends the count.
			hold({ Keys::KeySpace });
			stageFrame();
			hold({});
			stageFrames(10);
			hold({ Keys::KeySpace });
			stageFrame();
			hold({});
		}
		else
		{
			stageFrame();
		}
		SCOPED_TRACE(after);
		EXPECT_EQ(player.m_deathFrames, after);
		EXPECT_EQ(player.m_explosions != nullptr, after < 60);
		// The fade starts when the explosion is released: 5 at frame 60, 255 at frame 110 and 260
		// at frame 111, the first value past full opacity and the frame of the restart request.
		EXPECT_EQ(player.m_fadeAlpha, after < 60 ? 0 : (after - 59) * 5);
		ASSERT_EQ(g_sceneState == SceneManagerState::Switch, after == 111);
	}
}

TEST_F(PlayerTest, KnockedBelow25BouncesOffABlockAndRecovers)
{
	CPlayer& player = build({ { 7, 41, Cell::Block } });
	stageFrame();
	player.m_state = PlayerMode::Knocked;
	player.m_velocity = { 26.0f, 0, 0 }; // 24.7 after friction
	// The hit comes within two frames; a negative x speed shows that the block turned the player
	// back.
	stageFrames(2);
	EXPECT_NE(player.m_state, PlayerMode::Dead);
	EXPECT_LT(player.m_velocity.x, 0) << "bounced";
	stageFrames(60);
	EXPECT_EQ(player.m_state, PlayerMode::Normal);
}

TEST_F(PlayerTest, AKnockedPlayerShattersWallsAndSurvives)
{
	CPlayer& player = build({ { 7, 41, Cell::Wall } });
	CWall& wall = *static_cast<CWall*>(g_walls.find(0));
	stageFrame();
	player.m_state = PlayerMode::Knocked;
	// 40 is well above the 25 that kills on a block, so surviving shows that the limit does not
	// apply to walls.
	player.m_velocity = { 40, 0, 0 };
	stageFrames(3);
	EXPECT_NE(player.m_state, PlayerMode::Dead);
	EXPECT_EQ(wall.m_state, CWall::Shattered);
	EXPECT_EQ(wall.m_fragments.size(), 400u);
	for (const WallFragment& f : wall.m_fragments)
	{
		EXPECT_GT(f.velocity.x, 0) << "the fragments fly the way the wall was pushed";
	}
	// The wall object outlives its shattering; only its fragments are gone after these frames.
	stageFrames(60);
	EXPECT_TRUE(wall.m_fragments.empty());
}

TEST_F(PlayerTest, APlayerDestroyedThisFrameIsNotRevivedByAnItemInTheSameFrame)
{
	CPlayer& player = build({ { 7, 41, Cell::Block }, { 2, 2, Cell::Item } });
	Object& item = *g_items.find(0);
	stageFrame();
	player.m_state = PlayerMode::Knocked;
	player.m_velocity = { 40, 0, 0 };
	// The item lies where the knock carries the player.
	item.m_position = { player.m_position.x + 38, player.m_position.y, 0 };
	stageFrame();
	// The block is handled before the item, and a dead player picks nothing up: the item keeps
	// state 1, where a pick would set 0.
	EXPECT_EQ(player.m_state, PlayerMode::Dead);
	EXPECT_EQ(item.m_state, 1);
}

TEST_F(PlayerTest, AGaugeBelowZeroIsDrawnAsAnEmptyBar)
{
	CPlayer& player = build();
	auto* sprite = dynamic_cast<orx::CD3D11Sprite*>(orx::OrvexEngine::GetSprite());
	ASSERT_NE(sprite, nullptr);
	ASSERT_TRUE(sprite->init(nullptr, nullptr)); // the quads are queued, not drawn
	const orx::Color red = orx::Color::FromPacked(0xff0000ff);
	const orx::Color blue = orx::Color::FromPacked(0xffff0000);
	// A bar starts at x = 20 and is one unit wide per point, so 150 ends at 170. Zero and negative
	// gauges both end at 20, never to the left of the start.
	const struct { float gauge; float right; } cases[] = { { 150, 170 }, { 0, 20 }, { -1, 20 }, { -2, 20 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.gauge);
		player.m_attackGauge = c.gauge;
		player.m_escapeGauge = c.gauge;
		// The queue keeps growing over the cases, so only vertices added after this mark belong to
		// the current draw.
		const size_t first = sprite->batch().currentVertices().size();
		player.draw();
		const auto all = sprite->batch().currentVertices();
		for (const orx::Color& colour : { red, blue })
		{
			// The extremes start far outside the screen, so the first matching corner replaces
			// both.
			float left = 1e9f;
			float right = -1e9f;
			int corners = 0;
			for (size_t i = first; i < all.size(); ++i)
			{
				if (all[i].color == colour)
				{
					left = std::min(left, all[i].x);
					right = std::max(right, all[i].x);
					++corners;
				}
			}
			// Exactly one quad per colour, even for an empty bar, which is queued with no width.
			ASSERT_EQ(corners, 4);
			EXPECT_EQ(left, 20);
			EXPECT_EQ(right, c.right);
		}
	}
	// The sprite is the engine's and not the test's, so the queued quads are flushed before the
	// test ends.
	sprite->flush();
}
