// The scene manager through its frames: the logo's timing, the switch frame, the fade-in, and
// scene requests taking effect one frame later.
#include <gtest/gtest.h>
#include "GameFixture.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/Title.hpp"

using namespace hue;
using hue::test::GameFixture;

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

TEST_F(SceneManagerTest, ASwitchTurnsThePreviousScenesLightsOff)
{
	g_sceneState = SceneManagerState::Switch;
	frame();
	frame(); // the title applies its ten lights
	ASSERT_EQ(SceneLightType(9), orx::LightType::Point);
	g_nextScene = SceneKind::Menu;
	frame(); // the request is seen
	frame(); // the switch
	ASSERT_NE(dynamic_cast<CMenu*>(m_manager->m_current.get()), nullptr);
	for (orx::uint32 slot = 0; slot < 10; ++slot)
	{
		EXPECT_EQ(SceneLightType(slot), orx::LightType::Off) << slot;
	}
}
