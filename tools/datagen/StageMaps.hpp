// The four HueDuel stages as character layouts, and their map files.
#pragma once
#include <array>
#include <filesystem>
#include <string>

namespace datagen
{
	constexpr int MapRows = 15;
	constexpr int MapColumns = 89;
	constexpr int StageCount = 4;

	// One character per cell: '.' empty, '#' block, 'w' wall, 'e' enemy, 'B' boss, 'P' player, 'i' item.
	using StageLayout = std::array<const char*, MapRows>;

	const std::array<StageLayout, StageCount>& StageLayouts();

	// The map file's cell code (0..6) of a layout character.
	int CellCode(char cell);

	// 15 lines of 89 comma-separated codes, each line ended by a line feed.
	std::string MapText(const StageLayout& layout);

	// Writes "MapData1.txt" .. "MapData4.txt" into the folder; false when a layout is malformed.
	bool WriteStageMaps(const std::filesystem::path& folder);
}
