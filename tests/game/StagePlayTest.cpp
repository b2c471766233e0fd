// Stage 1 of the shipped maps played from the logo to the clear screen through the real scenes,
// with a fixed random seed, key tables injected frame by frame and no clock.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "GameFixture.hpp"
#include "game/actors/EnemyBoss.hpp"
#include "game/actors/Player.hpp"
#include "game/scenes/Clear.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/Stage.hpp"
#include "game/scenes/Title.hpp"

using namespace hue;
using hue::test::GameFixture;
namespace Keys = orx::Input;

namespace
{
	class StagePlayTest : public GameFixture
	{
	protected:
		void SetUp() override
		{
			GameFixture::SetUp();
			m_manager = std::make_unique<CSceneManager>();
		}

		void frame(std::initializer_list<orx::Key> keys)
		{
			hold(keys);
			engineFrame();
			m_manager->update();
			++m_frames;
		}

		// A key held for one frame and let go in the next.
		void tap(const orx::Key key)
		{
			frame({ key });
			frame({});
		}

		template <class Scene>
		Scene* current() { return dynamic_cast<Scene*>(m_manager->m_current.get()); }

		// Frames with no key until the scene of the type runs and its fade-in is over.
		template <class Scene>
		bool waitFor(const int limit)
		{
			for (int i = 0; i < limit; ++i)
			{
				if (current<Scene>() && !m_manager->m_fading)
				{
					return true;
				}
				frame({});
			}
			return false;
		}

		// The keys of one stage frame: along the boss's row to the boss, attack mode once close,
		// then keep pushing it toward the blocks beyond.
		std::vector<orx::Key> stageKeys()
		{
			std::vector<orx::Key> keys;
			const CPlayer* player = static_cast<const CPlayer*>(FindPlayer());
			const Object* boss = FindBoss();
			if (!player || !boss || player->m_state == PlayerMode::Dead)
			{
				return keys;
			}
			const float dy = boss->m_position.y - player->m_position.y;
			if (std::fabs(dy) > 10)
			{
				keys.push_back(dy > 0 ? Keys::KeyUp : Keys::KeyDown);
			}
			keys.push_back(player->m_position.x < boss->m_position.x ? Keys::KeyRight : Keys::KeyLeft);
			const bool close = std::fabs(boss->m_position.x - player->m_position.x) < 400;
			if (close && player->m_state == PlayerMode::Normal && player->m_attackGauge >= 150 && !m_attackTapped)
			{
				keys.push_back(Keys::KeyX);
			}
			m_attackTapped = std::find(keys.begin(), keys.end(), Keys::KeyX) != keys.end();
			return keys;
		}

		int m_frames = 0;
		bool m_attackTapped = false;
	};
}

TEST_F(StagePlayTest, StageOneIsWonFromTheLogoToTheClearScreen)
{
	ASSERT_TRUE(waitFor<CTitle>(300));
	EXPECT_EQ(m_frames, 159 + 1 + 34) << "logo, switch, fade-in";
	tap(Keys::KeyEnter);
	ASSERT_TRUE(waitFor<CMenu>(200));
	tap(Keys::KeyEnter); // "StageSelect"
	for (int i = 0; i < 100 && current<CMenu>()->m_page != CMenu::StageSelectPage; ++i)
	{
		frame({});
	}
	ASSERT_EQ(current<CMenu>()->m_page, CMenu::StageSelectPage);
	tap(Keys::KeyEnter); // stage 1
	ASSERT_TRUE(waitFor<CStage>(100));
	ASSERT_EQ(g_stageIndex, 0);
	ASSERT_NE(FindPlayer(), nullptr);
	ASSERT_NE(FindBoss(), nullptr);

	int deaths = 0;
	bool wasDead = false;
	const int limit = m_frames + 30 * 120;
	while (!current<CClear>() && m_frames < limit)
	{
		const std::vector<orx::Key> keys = current<CStage>() ? stageKeys() : std::vector<orx::Key>{};
		hold({});
		for (const orx::Key key : keys)
		{
			m_desktop.keys[key.code()] = 0x80;
		}
		engineFrame();
		m_manager->update();
		++m_frames;
		const Object* player = FindPlayer();
		const bool dead = player && player->m_state == PlayerMode::Dead;
		deaths += dead && !wasDead;
		wasDead = dead;
	}
	ASSERT_NE(current<CClear>(), nullptr) << "after " << m_frames << " frames and " << deaths << " deaths";
	EXPECT_EQ(deaths, 0);
	EXPECT_EQ(g_players.size() + g_enemies.size() + g_bosses.size() + g_blocks.size(), 0) << "the stage emptied the tables";

	// The clear screen's fireworks, then Enter back to the menu.
	frame({});
	EXPECT_EQ(current<CClear>()->m_sparks.size(), 72u);
	tap(Keys::KeyEnter);
	ASSERT_TRUE(waitFor<CMenu>(100));
	EXPECT_EQ(current<CMenu>()->m_page, CMenu::MenuPage);
}
