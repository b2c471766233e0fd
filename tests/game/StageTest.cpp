// The stage scene on maps of the tests' own: loading, pause, leaving for the menu, maps without
// a player or with no file at all, the order of a frame, the camera, and walls shattering.
#include <algorithm>
#include <gtest/gtest.h>
#include "GameFixture.hpp"
#include "game/actors/Enemy.hpp"
#include "game/actors/Player.hpp"
#include "game/actors/Wall.hpp"
#include "engine/graphics/SceneCamera.hpp"

using namespace hue;
using hue::test::GameFixture;
using hue::test::MapText;

namespace
{
	using StageTest = GameFixture;

	MapText SmallStage()
	{
		MapText map;
		map.border();
		map.set(7, 5, Cell::Player).set(7, 30, Cell::Enemy).set(3, 10, Cell::Wall).set(7, 60, Cell::Boss).set(10, 8, Cell::Item);
		return map;
	}
}

TEST_F(StageTest, CellsBecomeActorsAtTheirCentresInTableOrder)
{
	MapText map = SmallStage();
	map.set(2, 2, 7).set(2, 3, -1).set(2, 4, 9);
	buildStage(map);
	EXPECT_EQ(g_blocks.size(), 2 * 89 + 2 * 13);
	EXPECT_EQ(g_players.size(), 1);
	EXPECT_EQ(g_enemies.size(), 1);
	EXPECT_EQ(g_walls.size(), 1);
	EXPECT_EQ(g_bosses.size(), 1);
	EXPECT_EQ(g_items.size(), 1);
	EXPECT_EQ(m_stage->m_actors.size(), static_cast<size_t>(2 * 89 + 2 * 13 + 5)) << "codes outside 0..6 place nothing";
	const Object* player = FindPlayer();
	ASSERT_NE(player, nullptr);
	EXPECT_EQ(player->m_position.x, 500);
	EXPECT_EQ(player->m_position.y, -700);
	EXPECT_EQ(g_blocks.find(89)->m_position.y, -100); // the first block of the second row
	EXPECT_EQ(g_stageDetectRange, 400);
	m_stage.reset();
	EXPECT_EQ(g_blocks.size() + g_players.size() + g_enemies.size() + g_walls.size() + g_bosses.size() + g_items.size(), 0);
}

TEST_F(StageTest, SpacePausesAfterThisFramesUpdatesAndSpaceWithBackspaceResumesAndLeaves)
{
	buildStage(SmallStage());
	Object* player = FindPlayer();
	hold({ orx::Input::KeyRight });
	stageFrame();
	EXPECT_EQ(player->m_position.x, 515);
	hold({ orx::Input::KeyRight, orx::Input::KeySpace });
	stageFrame();
	EXPECT_EQ(g_pauseState, PauseState::Paused);
	EXPECT_EQ(player->m_position.x, 530) << "the pausing frame still moves";
	hold({ orx::Input::KeyRight });
	for (int i = 0; i < 5; ++i)
	{
		stageFrame();
	}
	EXPECT_EQ(player->m_position.x, 530) << "nothing moves while paused";
	EXPECT_EQ(g_nextScene, SceneKind::Title);
	hold({ orx::Input::KeySpace, orx::Input::KeyBackspace });
	stageFrame();
	EXPECT_EQ(g_pauseState, PauseState::Playing);
	EXPECT_EQ(g_nextScene, SceneKind::Menu);
}

TEST_F(StageTest, BackspaceWhilePlayingDoesNothing)
{
	buildStage(SmallStage());
	hold({ orx::Input::KeyBackspace });
	stageFrame();
	EXPECT_EQ(g_nextScene, SceneKind::Title);
	EXPECT_EQ(g_pauseState, PauseState::Playing);
}

TEST_F(StageTest, MapsWithoutAPlayerOrWithoutAFileStayUsable)
{
	MapText noPlayer = SmallStage();
	noPlayer.set(7, 5, Cell::Empty).set(0, 3, Cell::Enemy);
	const struct { const char* name; bool file; } cases[] = { { "no player", true }, { "no file", false } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		g_nextScene = SceneKind::Stage;
		if (c.file)
		{
			buildStage(noPlayer);
		}
		else
		{
			std::filesystem::remove("engine/data/MapData1.txt");
			m_stage = std::make_unique<CStage>();
			EXPECT_TRUE(m_stage->m_actors.empty());
		}
		EXPECT_EQ(FindPlayer(), nullptr);
		for (int i = 0; i < 60; ++i)
		{
			stageFrame();
		}
		if (c.file)
		{
			// An enemy at 300 units from where the camera looks is drawn, and waits: no player to charge.
			const Object* enemy = g_enemies.find(0);
			ASSERT_NE(enemy, nullptr);
			EXPECT_TRUE(enemy->m_isVisible);
			EXPECT_EQ(enemy->m_state, EnemyState::Idle);
			EXPECT_EQ(enemy->m_position.x, 300);
		}
		hold({ orx::Input::KeySpace });
		stageFrame();
		EXPECT_EQ(g_pauseState, PauseState::Paused);
		hold({ orx::Input::KeyBackspace });
		stageFrame();
		EXPECT_EQ(g_nextScene, SceneKind::Menu);
		hold({});
		stageFrame();
	}
}

TEST_F(StageTest, TheCameraLooksAlongZFromFiveHundredInFrontOfWhereThePlayerWasBeforeTheLastUpdate)
{
	buildStage(SmallStage()); // the player starts at (500, -700)
	const Object* player = FindPlayer();
	hold({ orx::Input::KeyRight });
	const struct { float eyeX; float eyeY; float focusY; float playerX; } frames[] = {
		{ 0, 600, 0, 515 }, // the first frame is seen from where the camera starts
		{ 500, -700, -700, 530 },
		{ 515, -700, -700, 545 },
		{ 530, -700, -700, 560 },
	};
	for (const auto& f : frames)
	{
		SCOPED_TRACE(f.playerX);
		stageFrame();
		const orx::Camera& camera = orx::OrvexEngine::GetScene()->getCamera().camera();
		EXPECT_EQ(camera.eye, orx::Vec3(f.eyeX, f.eyeY, -500));
		EXPECT_EQ(camera.focus, orx::Vec3(f.eyeX, f.focusY, 0));
		EXPECT_EQ(camera.up, orx::Vec3(0, 1, 0));
		EXPECT_EQ(camera.fov, 90);
		EXPECT_EQ(camera.nearZ, 10);
		EXPECT_EQ(camera.farZ, 10000);
		EXPECT_EQ(player->m_position.x, f.playerX);
	}
}

TEST_F(StageTest, AShatteredWallsFragmentsFlyTheWayItWasPushedOrScatterFromRest)
{
	// The fragment speed from four times the wall's speed w: 40u - 20 at rest, w - (10u + 10) for
	// w >= 1, w + (10u + 10) for w <= -1 and w itself in between; then slowed by 0.9 to 1 in the
	// same update.
	const struct { const char* name; float wallSpeed; float low; float high; } cases[] = {
		{ "at rest", 0, -20, 20 },
		{ "right", 15, 36, 50 },
		{ "left", -15, -50, -36 },
		{ "barely", 0.2f, 0.7f, 0.8f },
		{ "barely left", -0.2f, -0.8f, -0.7f },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		CWall wall({ 1000, -500, 0 });
		wall.m_state = CWall::Hit;
		wall.m_velocity = { c.wallSpeed, c.wallSpeed, 0 };
		wall.update();
		EXPECT_EQ(wall.m_state, CWall::Shattered);
		ASSERT_EQ(wall.m_fragments.size(), 400u);
		float lowest = c.high;
		float highest = c.low;
		for (const WallFragment& f : wall.m_fragments)
		{
			for (const float v : { f.velocity.x, f.velocity.y })
			{
				ASSERT_GE(v, c.low);
				ASSERT_LE(v, c.high);
				lowest = std::min(lowest, v);
				highest = std::max(highest, v);
			}
			EXPECT_EQ(f.velocity.z, 0);
		}
		if (c.wallSpeed == 0)
		{
			EXPECT_LT(lowest, -17) << "scattered every way, up to 20 units per frame";
			EXPECT_GT(highest, 17);
		}
	}
}
