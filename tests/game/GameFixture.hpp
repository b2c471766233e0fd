// A started engine for the game's tests: offscreen graphics, injected key tables, a fixed random
// seed and the game's assets registered; maps of the test's own go into a private data folder.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>
#include "core/EngineFolder.hpp"
#include "engine/api/Orvex.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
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

	class GameFixture : public orx::test::StartedEngine
	{
	protected:
		void SetUp() override
		{
			orx::platform::input::InjectUserInput(&m_desktop);
			StartedEngine::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			makePrivateDataFolder();
			GameAssets::RegisterAssets();
			orx::GetRandomEngine().seed(20140300u);
			g_stageIndex = 0;
		}

		void TearDown() override
		{
			m_manager.reset();
			m_stage.reset();
			StartedEngine::TearDown();
			orx::platform::input::InjectUserInput(nullptr);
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

		// One engine frame: the previous frame is presented and the key tables are read.
		void engineFrame()
		{
			ASSERT_TRUE(orx::System::Update());
		}

		// A stage built from a map of the test for stage index 0, with keys read once.
		CStage& buildStage(const MapText& map)
		{
			writeMap(0, map.text());
			g_stageIndex = 0;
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

		// The type of the scene's light in a slot.
		static orx::int32 SceneLightType(const orx::uint32 slot)
		{
			return orx::OrvexEngine::GetScene()->getLight(slot).type;
		}

		orx::platform::input::InjectedUserInput m_desktop;
		std::unique_ptr<CStage> m_stage;
		std::unique_ptr<CSceneManager> m_manager;

	private:
		// engine/data as a folder of links to the staged files, so that a test's maps stay its own.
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
				fs::create_symlink(entry.path(), data / entry.path().filename());
			}
		}
	};
}
