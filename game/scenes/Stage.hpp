// CStage: the scene in which a stage is played; its map loader and camera.
#pragma once
#include <array>
#include <memory>
#include <vector>
#include "engine/api/Orvex.hpp"
#include "game/Scene.hpp"
#include "game/actors/GlowLight.hpp"
#include "game/actors/Object.hpp"

namespace hue
{
	constexpr int MapRows = 15;
	constexpr int MapColumns = 89;
	constexpr int MapCells = MapRows * MapColumns;

	// Cell codes of a stage map.
	namespace Cell
	{
		constexpr int Empty = 0;
		constexpr int Block = 1;
		constexpr int Wall = 2;
		constexpr int Enemy = 3;
		constexpr int Boss = 4;
		constexpr int Player = 5;
		constexpr int Item = 6;
	}

	using StageCells = std::array<int, MapCells>;

	// The 1335 cell values of a map file, row by row; cells past the end of the text (or of a
	// file that cannot be read) are 0.
	StageCells ReadStageCells(const orx::FilePath& path);

	// The map file of a stage index 0..3.
	orx::FilePath StageMapPath(orx::int32 stageIndex);

	// The detection range of the enemies on a stage index 0..3.
	float StageDetectRange(orx::int32 stageIndex);

	extern Float3 g_cameraEye;
	extern Float3 g_cameraFocus;
	extern Float3 g_cameraUp;

	// Sets the camera globals to their start.
	class StageCamera
	{
	public:
		StageCamera();
	};

	// Sets the scene camera from the globals, then moves them over the player.
	void ApplyStageCamera();

	class CStage : public Scene
	{
	public:
		CStage();

		~CStage() override;

		void update() override;

		// Creates the actor of every cell and inserts it into its table.
		void LoadStageMap();

		// The actors of the map, owned here until the stage is destroyed: the tables and the
		// actors' own lists only refer to them.
		std::vector<std::unique_ptr<Object>> m_actors;

		StageCamera m_camera;
		GlowLight m_light;
		orx::Font m_pauseFont;
		orx::Font m_startHintFont;
		orx::Font m_menuHintFont;
		orx::Font m_restFont;

	private:
		void drawPauseTexts() const;
	};
}
