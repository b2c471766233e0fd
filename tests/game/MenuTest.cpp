// The menu: its selection keys, the pages they open and BackSpace back, and the stage chosen on
// the stage select reaching the stage through the scene manager.
#include <gtest/gtest.h>
#include "GameFixture.hpp"
#include "game/actors/Player.hpp"
#include "game/scenes/Menu.hpp"

using namespace hue;
using hue::test::GameFixture;
using hue::test::MapText;
using orx::Key;
namespace Keys = orx::Input;

namespace
{
	class MenuTest : public GameFixture
	{
	protected:
		// One frame of the menu with exactly these keys held (clicked when not held the frame before).
		void frame(CMenu& menu, std::initializer_list<Key> keys = {})
		{
			hold(keys);
			engineFrame();
			menu.update();
		}

		// Frames with no key until the menu shows the page, at most limit.
		int framesUntilPage(CMenu& menu, const orx::int32 page, const int limit)
		{
			int frames = 0;
			while (menu.m_page != page && frames < limit)
			{
				frame(menu);
				++frames;
			}
			return frames;
		}
	};
}

TEST_F(MenuTest, LeftAndRightStopAtTheEndsAndTogetherActAsLeft)
{
	const struct { const char* name; orx::int32 from; std::initializer_list<Key> keys; orx::int32 to; } cases[] = {
		{ "right", 1, { Keys::KeyRight }, 2 },
		{ "left", 2, { Keys::KeyLeft }, 1 },
		{ "left at the first", 0, { Keys::KeyLeft }, 0 },
		{ "right at the last", 3, { Keys::KeyRight }, 3 },
		{ "both", 2, { Keys::KeyLeft, Keys::KeyRight }, 1 },
		{ "both at the first", 0, { Keys::KeyLeft, Keys::KeyRight }, 0 },
		{ "both at the last", 3, { Keys::KeyLeft, Keys::KeyRight }, 2 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		CMenu menu;
		menu.m_page = CMenu::StageSelectPage;
		menu.m_stageSelection = c.from;
		frame(menu);
		frame(menu, c.keys);
		EXPECT_EQ(menu.m_stageSelection, c.to);
		frame(menu, c.keys);
		EXPECT_EQ(menu.m_stageSelection, c.to) << "a held key is clicked once";
	}
}

TEST_F(MenuTest, EnterWithDownInOneFrameOpensTheRules)
{
	CMenu menu;
	frame(menu);
	frame(menu, { Keys::KeyEnter, Keys::KeyDown });
	EXPECT_TRUE(menu.m_fading);
	EXPECT_EQ(menu.m_menuSelection, 1);
	EXPECT_EQ(menu.m_ruleColour.a, 1.0);
	EXPECT_EQ(menu.m_stageSelectColour.a, 0.3);
	EXPECT_EQ(framesUntilPage(menu, CMenu::RulePage, 100), 34) << "the fade's 34 steps follow the frame of Enter";
	EXPECT_FALSE(menu.m_fading);
	EXPECT_EQ(menu.m_fade, 0);
}

TEST_F(MenuTest, BackSpaceOnTheRulesPageFadesBackToTheMenu)
{
	CMenu menu;
	menu.m_page = CMenu::RulePage;
	menu.m_menuSelection = 1;
	frame(menu, { Keys::KeyEnter, Keys::KeyLeft });
	EXPECT_FALSE(menu.m_fading) << "only BackSpace leaves the rules";
	frame(menu);
	frame(menu, { Keys::KeyBackspace });
	EXPECT_TRUE(menu.m_fading);
	frame(menu, {});
	frame(menu, { Keys::KeyBackspace }); // once started, a fade is not started again
	EXPECT_EQ(framesUntilPage(menu, CMenu::MenuPage, 100), 31);
	EXPECT_FALSE(menu.m_fading);
	EXPECT_EQ(menu.m_fade, 0);
	EXPECT_EQ(menu.m_menuSelection, 1) << "the rules stay selected";
}

TEST_F(MenuTest, TheStageChosenIsTheStageLoaded)
{
	// Each stage's map holds its player in a column of its own.
	for (int stage = 0; stage < 4; ++stage)
	{
		writeMap(stage, MapText().set(7, 10 + stage, Cell::Player).text());
	}
	const struct { int rights; float detectRange; } cases[] = { { 0, 400 }, { 2, 300 }, { 3, 800 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.rights);
		m_manager = std::make_unique<CSceneManager>();
		g_nextScene = SceneKind::Menu;
		g_sceneState = SceneManagerState::Switch;
		const auto managerFrame = [&](std::initializer_list<Key> keys) {
			hold(keys);
			engineFrame();
			m_manager->update();
		};
		managerFrame({});
		CMenu* menu = dynamic_cast<CMenu*>(m_manager->m_current.get());
		ASSERT_NE(menu, nullptr);
		managerFrame({ Keys::KeyEnter });
		for (int i = 0; i < 40 && menu->m_page != CMenu::StageSelectPage; ++i)
		{
			managerFrame({});
		}
		ASSERT_EQ(menu->m_page, CMenu::StageSelectPage);
		for (int i = 0; i < c.rights; ++i)
		{
			managerFrame({ Keys::KeyRight });
			managerFrame({});
		}
		managerFrame({ Keys::KeyEnter });
		EXPECT_EQ(g_stageIndex, c.rights);
		EXPECT_EQ(g_nextScene, SceneKind::Stage);
		managerFrame({}); // the switch builds the stage
		ASSERT_EQ(m_manager->m_currentKind, SceneKind::Stage);
		const Object* player = FindPlayer();
		ASSERT_NE(player, nullptr);
		EXPECT_EQ(player->m_position.x, 100.0f * (10 + c.rights)) << "the map of the stage chosen";
		EXPECT_EQ(g_stageDetectRange, c.detectRange);
		m_manager.reset();
	}
}
