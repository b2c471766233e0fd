// The scene manager through its frames: the logo's timing, the switch frame, the fade-in, scene
// requests taking effect one frame later, the lights a switch keeps and the restart after a death.
#include <gtest/gtest.h>
#include "GameFixture.hpp"
#include "game/actors/Enemy.hpp"
#include "game/actors/Player.hpp"
#include "game/scenes/Clear.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/Title.hpp"

using namespace hue;
using hue::test::GameFixture;
using hue::test::MapText;

namespace
{
	class SceneManagerTest : public GameFixture
	{
	protected:
		void SetUp() override
		{
			GameFixture::SetUp();
			m_manager = std::make_unique<CSceneManager>();
		}

		void frame()
		{
			engineFrame();
			m_manager->update();
		}
	};
}

TEST_F(SceneManagerTest, LogoIsOpaqueFor59FramesFadesOver100AndHandsOverOnFrame159)
{
	EXPECT_EQ(g_nextScene, SceneKind::Title);
	for (int f = 1; f <= 59; ++f)
	{
		frame();
		ASSERT_EQ(m_manager->m_logoAlpha, 1.0) << f;
	}
	for (int f = 60; f <= 158; ++f)
	{
		frame();
		ASSERT_EQ(g_sceneState, SceneManagerState::Logo) << f;
		ASSERT_GT(m_manager->m_logoAlpha, 0.0) << f;
	}
	frame(); // 159
	EXPECT_LE(m_manager->m_logoAlpha, 0.0);
	EXPECT_EQ(g_sceneState, SceneManagerState::Switch);
	EXPECT_EQ(m_manager->m_current, nullptr);

	frame(); // the switch: the title is made, nothing updates yet
	ASSERT_NE(dynamic_cast<CTitle*>(m_manager->m_current.get()), nullptr);
	EXPECT_EQ(g_sceneState, SceneManagerState::Run);
	EXPECT_EQ(m_manager->m_fade, 1.0);
	EXPECT_TRUE(m_manager->m_fading);
}

TEST_F(SceneManagerTest, FadeInCovers34FramesOfTheNewScene)
{
	g_sceneState = SceneManagerState::Switch;
	frame();
	ASSERT_NE(m_manager->m_current, nullptr);
	int fadedFrames = 0;
	while (m_manager->m_fading)
	{
		frame();
		++fadedFrames;
		ASSERT_LT(fadedFrames, 100);
	}
	EXPECT_EQ(fadedFrames, 34);
}

TEST_F(SceneManagerTest, TitleEnterFadesOutIn34FramesThenTheMenuFollowsAFrameLater)
{
	g_sceneState = SceneManagerState::Switch;
	frame();
	hold({ orx::Input::KeyEnter });
	frame();
	hold({});
	CTitle* title = dynamic_cast<CTitle*>(m_manager->m_current.get());
	ASSERT_NE(title, nullptr);
	EXPECT_TRUE(title->m_fading);
	int frames = 1;
	while (g_nextScene != SceneKind::Menu)
	{
		hold(frames % 2 ? std::initializer_list<orx::Key>{ orx::Input::KeyEnter } : std::initializer_list<orx::Key>{});
		frame();
		++frames;
		ASSERT_LT(frames, 100);
	}
	EXPECT_EQ(frames, 34) << "Enter pressed again does not speed the fade up";
	EXPECT_EQ(g_sceneState, SceneManagerState::Switch);
	frame();
	EXPECT_NE(dynamic_cast<CMenu*>(m_manager->m_current.get()), nullptr);
	EXPECT_EQ(m_manager->m_currentKind, SceneKind::Menu);
}

TEST_F(SceneManagerTest, ASwitchKeepsTheLightsUntilTheNewSceneSetsItsOwn)
{
	buildStage(MapText().set(7, 40, Cell::Player)); // writes the map; the manager builds its own
	m_stage.reset();
	g_nextScene = SceneKind::Stage;
	g_sceneState = SceneManagerState::Switch;
	frame();
	frame(); // the stage applies its light in slot 124, over the player
	ASSERT_EQ(SceneLightType(124), orx::LightType::Point);
	g_nextScene = SceneKind::Clear;
	frame(); // the stage's last frame puts its light in front of the player
	frame(); // the switch
	ASSERT_NE(dynamic_cast<CClear*>(m_manager->m_current.get()), nullptr);
	frame(); // the clear screen's first burst sets slots 0..71
	const orx::Light& light = orx::OrvexEngine::GetScene()->getLight(124);
	EXPECT_EQ(light.type, orx::LightType::Point) << "the stage light still shines on the clear screen";
	EXPECT_EQ(light.color, orx::ColorF(1, 1, 1, 1));
	EXPECT_EQ(light.position, orx::Vec3(4000, -700, -500));
	EXPECT_DOUBLE_EQ(light.attenuation.y, 2.0 / 10000);
	EXPECT_EQ(SceneLightType(125), orx::LightType::Point) << "and so does the player's";
}

TEST_F(SceneManagerTest, APlayersDeathRebuildsTheSameStageWhichFadesIn)
{
	buildStage(MapText().border().set(7, 40, Cell::Player).set(7, 60, Cell::Enemy), 2);
	m_stage.reset();
	g_nextScene = SceneKind::Stage;
	g_sceneState = SceneManagerState::Switch;
	frame();
	while (m_manager->m_fading)
	{
		frame();
	}
	CPlayer* player = static_cast<CPlayer*>(FindPlayer());
	ASSERT_NE(player, nullptr);
	player->m_position.x += 300;
	g_enemies.find(0)->m_state = EnemyState::Dead;
	player->m_state = PlayerMode::Dead;
	int frames = 0;
	while (g_sceneState != SceneManagerState::Switch && frames < 200)
	{
		frame();
		++frames;
	}
	EXPECT_EQ(frames, 111);
	EXPECT_EQ(g_nextScene, SceneKind::Stage);
	frame(); // the switch: the old stage goes before the new one loads
	EXPECT_EQ(m_manager->m_currentKind, SceneKind::Stage);
	EXPECT_EQ(g_sceneState, SceneManagerState::Run);
	EXPECT_EQ(g_stageIndex, 2);
	ASSERT_EQ(g_players.size(), 1);
	ASSERT_EQ(g_enemies.size(), 1);
	const CPlayer* again = static_cast<const CPlayer*>(FindPlayer());
	EXPECT_EQ(again->m_state, PlayerMode::Normal);
	EXPECT_EQ(again->m_position.x, 4000);
	EXPECT_EQ(g_enemies.find(0)->m_state, EnemyState::Idle);
	EXPECT_EQ(m_manager->m_fade, 1.0);
	EXPECT_TRUE(m_manager->m_fading);
	frame();
	EXPECT_EQ(g_sceneState, SceneManagerState::Run) << "the new stage runs";
}
