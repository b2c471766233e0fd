// The game's music through its scenes: which of "BGM" and "Inve" each scene starts and stops,
// and the swap of rainbow mode, read from the sounds themselves.
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include "GameFixture.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "game/actors/Player.hpp"
#include "game/scenes/Clear.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/Title.hpp"

using namespace hue;
using hue::test::GameFixture;
using hue::test::MapText;
using orx::platform::audio::Mixer;
namespace Keys = orx::Input;

namespace
{
	// The game's fixture with the MP3 reader started, so that "BGM" and "Inve" are sounds of their
	// own, and the mix made only on demand, so that a started voice stays started.
	class MusicTest : public GameFixture
	{
	protected:
		void SetUp() override
		{
			Mixer::SetManualMode(true, 44100);
			GameFixture::SetUp();
			ASSERT_TRUE(orx::OrvexEngine::GetMP3()->init());
			const orx::uint32 bgm = orx::SoundAsset(Assets::BGM).id();
			ASSERT_NE(bgm, 0u) << "the music was loaded";
			ASSERT_NE(orx::SoundAsset(Assets::Inve).id(), 0u);
			ASSERT_NE(orx::SoundAsset(Assets::Inve).id(), bgm);
		}

		void TearDown() override
		{
			m_scene.reset();
			GameFixture::TearDown();
			Mixer::SetManualMode(false);
		}

		// One frame of the scene with exactly these keys held.
		void frame(Scene& scene, std::initializer_list<orx::Key> keys = {})
		{
			hold(keys);
			engineFrame();
			scene.update();
		}

		// Frames with no key until done holds, at most limit.
		void framesUntil(Scene& scene, const std::function<bool()>& done, const int limit)
		{
			for (int i = 0; i < limit && !done(); ++i)
			{
				frame(scene);
			}
			ASSERT_TRUE(done());
		}

		// A stage with the player at (7, 40) and, when asked, an item where it stands.
		CStage& stage(const bool item = false)
		{
			MapText map;
			map.set(7, 40, Cell::Player);
			if (item)
			{
				map.set(2, 2, Cell::Item);
			}
			CStage& built = buildStage(map);
			if (item)
			{
				g_items.find(0)->m_position = FindPlayer()->m_position;
			}
			return built;
		}

		std::unique_ptr<Scene> m_scene;
	};
}

TEST_F(MusicTest, EachSceneStartsAndStopsItsMusicAndRainbowModeSwapsBGMForInveAndBack)
{
	const orx::SoundAsset bgm(Assets::BGM);
	const orx::SoundAsset inve(Assets::Inve);
	const struct { const char* name; std::function<void()> drive; bool bgm; bool inve; } cases[] = {
		{ "the title plays BGM", [&] {
			m_scene = std::make_unique<CTitle>();
			frame(*m_scene);
		}, true, false },
		{ "leaving the title stops BGM", [&] {
			m_scene = std::make_unique<CTitle>();
			frame(*m_scene, { Keys::KeyEnter });
			framesUntil(*m_scene, [] { return g_nextScene == SceneKind::Menu; }, 40);
		}, false, false },
		{ "the menu plays Inve", [&] {
			m_scene = std::make_unique<CMenu>();
			frame(*m_scene);
		}, false, true },
		{ "choosing a stage stops Inve", [&] {
			auto menu = std::make_unique<CMenu>();
			menu->m_page = CMenu::StageSelectPage;
			m_scene = std::move(menu);
			frame(*m_scene);
			frame(*m_scene, { Keys::KeyEnter });
			EXPECT_EQ(g_nextScene, SceneKind::Stage);
		}, false, false },
		{ "the clear scene starts no music", [&] {
			m_scene = std::make_unique<CClear>();
			frame(*m_scene);
			frame(*m_scene);
		}, false, false },
		{ "leaving the clear scene stops Inve and BGM", [&] {
			bgm.play();
			inve.play();
			m_scene = std::make_unique<CClear>();
			frame(*m_scene, { Keys::KeyEnter });
			framesUntil(*m_scene, [] { return g_nextScene == SceneKind::Menu; }, 40);
		}, false, false },
		{ "a stage plays BGM", [&] {
			frame(stage());
		}, true, false },
		{ "BackSpace while paused stops BGM", [&] {
			CStage& s = stage();
			frame(s, { Keys::KeySpace });
			frame(s, { Keys::KeyBackspace });
			EXPECT_EQ(g_nextScene, SceneKind::Menu);
		}, false, false },
		{ "the end of the clear fade stops BGM", [&] {
			CStage& s = stage();
			frame(s);
			g_pauseState = PauseState::Cleared;
			framesUntil(s, [] { return g_nextScene == SceneKind::Clear; }, 120);
		}, false, false },
		{ "an item swaps BGM for Inve", [&] {
			frame(stage(true));
			EXPECT_EQ(FindPlayer()->m_state, PlayerMode::Rainbow);
		}, false, true },
		{ "the end of rainbow mode swaps them back", [&] {
			CStage& s = stage(true);
			frame(s);
			framesUntil(s, [] { return FindPlayer()->m_state == PlayerMode::Normal; }, 250);
		}, true, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		m_scene.reset();
		m_stage.reset();
		g_nextScene = SceneKind::Title;
		bgm.stop();
		inve.stop();
		c.drive();
		EXPECT_EQ(bgm.isPlaying(), c.bgm) << "BGM";
		EXPECT_EQ(inve.isPlaying(), c.inve) << "Inve";
	}
}
