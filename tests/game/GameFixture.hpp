// The engine for the game's tests: input and sound started, injected key tables, a fixed random
// seed and the game's assets registered; maps of the test's own go into a private data folder.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "core/EngineLinks.hpp"
#include "core/WorkingDir.hpp"
#include "engine/api/Orvex.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
#include "engine/core/interfaces/IOrvexSound.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/input/UserInput.hpp"
#include "game/GameAssets.hpp"
#include "game/SceneManager.hpp"
#include "game/actors/Object.hpp"
#include "game/scenes/Stage.hpp"

namespace hue::test
{
	// A map of 15 rows of 89 cells, all empty until set.
	struct MapText
	{
		int cells[MapRows][MapColumns] = {};

		MapText& set(const int row, const int column, const int code)
		{
			cells[row][column] = code;
			return *this;
		}

		// A closed border of blocks.
		MapText& border()
		{
			for (int r = 0; r < MapRows; ++r)
			{
				for (int c = 0; c < MapColumns; ++c)
				{
					if (r == 0 || r == MapRows - 1 || c == 0 || c == MapColumns - 1)
					{
						cells[r][c] = Cell::Block;
					}
				}
			}
			return *this;
		}

		std::string text() const
		{
			std::string out;
			for (int r = 0; r < MapRows; ++r)
			{
				for (int c = 0; c < MapColumns; ++c)
				{
					out += std::to_string(cells[r][c]);
					out += c + 1 < MapColumns ? "," : "\n";
				}
			}
			return out;
		}
	};

	// The game's logic without a display: the registry with its input component started, in a
	// fresh working directory whose engine folder links to the staged runtime files. Drawing
	// reaches components that were never started, which draw nothing.
	class GameFixture : public testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(m_dir.entered());
			orx::test::LinkEngineFolder(".");
			makePrivateDataFolder();
			orx::platform::input::InjectUserInput(&m_desktop);
			orx::platform::debug::SetDebugOutputRecorder([](const std::u16string&) {});
			m_engine = std::make_unique<orx::OrvexEngine>();
			orx::OrvexEngine::GetInput()->init(nullptr);
			// The sounds are decoded once, into the mixer of SDL's dummy driver.
			ASSERT_TRUE(orx::OrvexEngine::GetSound()->init());
			GameAssets::RegisterAssets();
			orx::GetRandomEngine().seed(20140300u);
			ResetGameState();
		}

		void TearDown() override
		{
			m_manager.reset();
			m_stage.reset();
			m_engine.reset();
			orx::platform::input::InjectUserInput(nullptr);
			orx::platform::debug::SetDebugOutputRecorder(nullptr);
		}

		// Writes "engine/data/MapDataN.txt" for stage index n in place of the shipped one (its
		// link is removed first, so the staged file is never written).
		void writeMap(const int stageIndex, const std::string& text)
		{
			std::filesystem::remove("engine/data/MapData" + std::to_string(stageIndex + 1) + ".txt");
			m_dir.dir().writeBytes("engine/data/MapData" + std::to_string(stageIndex + 1) + ".txt", text);
		}

		// Holds exactly these keys from the next input update on.
		void hold(std::initializer_list<orx::Key> keys)
		{
			std::fill(std::begin(m_desktop.keys), std::end(m_desktop.keys), std::uint8_t(0));
			for (const orx::Key& key : keys)
			{
				m_desktop.keys[key.code()] = 0x80;
			}
		}

		// The key tables of a new frame.
		void engineFrame()
		{
			orx::OrvexEngine::GetInput()->update();
		}

		// A stage built from a map of the test, as the stage of that index.
		CStage& buildStage(const MapText& map, const int stageIndex = 0)
		{
			writeMap(stageIndex, map.text());
			g_stageIndex = stageIndex;
			m_stage.reset();
			m_stage = std::make_unique<CStage>();
			return *m_stage;
		}

		// One frame of the stage built: engine frame, then the stage's update.
		void stageFrame()
		{
			engineFrame();
			m_stage->update();
		}

		void stageFrames(const int count)
		{
			for (int i = 0; i < count && !HasFatalFailure(); ++i)
			{
				stageFrame();
			}
		}

		// The type of the scene's light in a slot.
		static orx::int32 SceneLightType(const orx::uint32 slot)
		{
			return orx::OrvexEngine::GetScene()->getLight(slot).type;
		}

		orx::test::WorkingDir m_dir;
		std::unique_ptr<orx::OrvexEngine> m_engine;
		orx::platform::input::InjectedUserInput m_desktop;
		std::unique_ptr<CStage> m_stage;
		std::unique_ptr<CSceneManager> m_manager;

	private:
		// The game's process-wide values as a fresh game has them, whatever an earlier test of the
		// process left: no scene requested but the title, the logo to show, stage 0, nothing paused,
		// no camera and empty actor tables.
		static void ResetGameState()
		{
			g_nextScene = SceneKind::Title;
			g_sceneState = SceneManagerState::Logo;
			g_stageIndex = 0;
			g_stageDetectRange = StageDetectRange(0);
			g_pauseState = PauseState::Playing;
			g_cameraEye = {};
			g_cameraFocus = {};
			g_cameraUp = {};
			for (ObjectTable* table : { &g_players, &g_blocks, &g_enemies, &g_walls, &g_items, &g_bosses })
			{
				table->clear();
			}
		}

		// engine/data as a folder of links to the staged maps and sounds, so that a test's maps stay
		// its own. The pictures are left out: with no graphics they would be decoded on every use.
		void makePrivateDataFolder()
		{
			namespace fs = std::filesystem;
			const fs::path data = fs::path("engine") / "data";
			fs::remove(data);
			fs::create_directories(data);
			const fs::path staged = fs::path(ORVEX_RUN_DIR) / "engine" / "data";
			std::error_code ec;
			for (const fs::directory_entry& entry : fs::directory_iterator(staged, ec))
			{
				const fs::path extension = entry.path().extension();
				if (extension == ".txt" || extension == ".mp3")
				{
					fs::create_symlink(entry.path(), data / entry.path().filename());
				}
			}
		}
	};
}
