// The shipped stage maps: file format, and the rules that keep every stage playable and winnable.
#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Loads the stage maps from the run directory and tests them as grids of 15 by 89 codes.
	// ReadMap turns the text into a Grid and refuses departures from the format; Find then lists
	// the cells of one code, while Steps and HasPushTarget answer what can be reached and whether
	// the boss can be pushed into something. ShippedStageMap does the loading in SetUp, anew for
	// each stage and test, and its tests read the stored grid, player and boss. The plain tests at
	// the end compare the stages with one another and try ReadMap on files written for the
	// purpose.
	constexpr int Rows = 15;
	constexpr int Columns = 89;
	constexpr int StageCount = 4;

	enum Cell : int
	{
		Empty = 0,
		Block = 1,
		Wall = 2,
		Enemy = 3,
		Boss = 4,
		Player = 5,
		Item = 6,
	};

	struct Position
	{
		int row = -1;
		int column = -1;
	};

	using Grid = std::array<std::array<int, Columns>, Rows>;

	std::string MapPath(int stage)
	{
		return std::string(ORVEX_RUN_DIR) + "/engine/data/MapData" + std::to_string(stage + 1) + ".txt";
	}

	// Reads a map strictly: 15 lines ending in a line feed, 89 comma-separated codes 0..6 each.
	// The game's loader is lenient (a stray comma or value shifts cells); a shipped file must not
	// rely on that.
	::testing::AssertionResult ReadMap(const std::string& path, Grid& grid)
	{
		// Binary mode keeps a carriage return in the text on platforms that would translate line
		// ends, so the one-character rule below can refuse it.
		std::ifstream file(path, std::ios::binary);
		if (!file)
		{
			return ::testing::AssertionFailure() << "cannot open " << path;
		}
		std::stringstream buffer;
		buffer << file.rdbuf();
		const std::string text = buffer.str();
		// getline returns an unfinished last line like any other, so the missing line feed has to
		// be noticed here.
		if (text.empty() || text.back() != '\n')
		{
			return ::testing::AssertionFailure() << "the last line does not end in a line feed";
		}
		std::istringstream lines(text);
		std::string line;
		int row = 0;
		while (std::getline(lines, line))
		{
			// Tested before any cell of the line is stored, so a sixteenth line, even an empty
			// one, never writes past the grid.
			if (row == Rows)
			{
				return ::testing::AssertionFailure() << "more than " << Rows << " lines";
			}
			int column = 0;
			size_t start = 0;
			while (true)
			{
				const size_t comma = line.find(',', start);
				const std::string token = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
				// An empty token comes from a doubled or trailing comma, a two-character one from
				// an added space or carriage return. After a trailing comma start equals the
				// line's length, for which substr gives an empty string rather than throwing.
				if (token.size() != 1 || token[0] < '0' || token[0] > '6')
				{
					return ::testing::AssertionFailure() << "line " << row + 1 << ", value " << column + 1 << ": \"" << token << "\"";
				}
				// A ninetieth value is refused before the store below, which keeps the column
				// written within 0 to 88.
				if (column == Columns)
				{
					return ::testing::AssertionFailure() << "line " << row + 1 << " holds more than " << Columns << " values";
				}
				grid[row][column++] = token[0] - '0';
				if (comma == std::string::npos)
				{
					break;
				}
				start = comma + 1;
			}
			if (column != Columns)
			{
				return ::testing::AssertionFailure() << "line " << row + 1 << " holds " << column << " values";
			}
			++row;
		}
		if (row != Rows)
		{
			return ::testing::AssertionFailure() << "the file holds " << row << " lines";
		}
		return ::testing::AssertionSuccess();
	}

	std::vector<Position> Find(const Grid& grid, int code)
	{
		std::vector<Position> found;
		for (int r = 0; r < Rows; ++r)
		{
			for (int c = 0; c < Columns; ++c)
			{
				if (grid[r][c] == code)
				{
					found.push_back({ r, c });
				}
			}
		}
		return found;
	}

	bool Inside(int row, int column)
	{
		return row >= 0 && row < Rows && column >= 0 && column < Columns;
	}

	// Steps (4-neighbour) from the start to every cell; blocks stop the player, walls shatter at its
	// touch, enemies and items are no obstacle. -1 where unreachable.
	std::array<std::array<int, Columns>, Rows> Steps(const Grid& grid, Position start)
	{
		std::array<std::array<int, Columns>, Rows> steps;
		for (auto& row : steps)
		{
			row.fill(-1);
		}
		std::queue<Position> open;
		steps[start.row][start.column] = 0;
		open.push(start);
		const int moves[4][2] = { { 0, 1 }, { 0, -1 }, { 1, 0 }, { -1, 0 } };
		while (!open.empty())
		{
			const Position at = open.front();
			open.pop();
			for (const auto& move : moves)
			{
				const int r = at.row + move[0];
				const int c = at.column + move[1];
				// A cell still at -1 has not been visited. The queue hands out cells in order of
				// distance, so the first visit gives the shortest count and no cell enters the
				// queue twice.
				if (Inside(r, c) && grid[r][c] != Block && steps[r][c] < 0)
				{
					steps[r][c] = steps[at.row][at.column] + 1;
					open.push({ r, c });
				}
			}
		}
		return steps;
	}

	// A block or wall two or three cells from the boss in a straight line with nothing in between,
	// and room for the player on the other side to push the boss into it.
	bool HasPushTarget(const Grid& grid, Position boss)
	{
		const int directions[4][2] = { { 0, 1 }, { 0, -1 }, { 1, 0 }, { -1, 0 } };
		for (const auto& d : directions)
		{
			for (int distance = 2; distance <= 3; ++distance)
			{
				const int r = boss.row + d[0] * distance;
				const int c = boss.column + d[1] * distance;
				if (!Inside(r, c) || (grid[r][c] != Block && grid[r][c] != Wall))
				{
					continue;
				}
				// With the boss in column 40 and a block in column 43 of its row, columns 41 and
				// 42 must be Empty, and columns 39 and 38 must lie inside the grid without being a
				// Block.
				bool clear = true;
				for (int k = 1; k < distance; ++k)
				{
					clear = clear && grid[boss.row + d[0] * k][boss.column + d[1] * k] == Empty;
				}
				for (int k = 1; k <= 2; ++k)
				{
					const int br = boss.row - d[0] * k;
					const int bc = boss.column - d[1] * k;
					clear = clear && Inside(br, bc) && grid[br][bc] != Block;
				}
				if (clear)
				{
					return true;
				}
			}
		}
		return false;
	}

	class ShippedStageMap : public ::testing::TestWithParam<int>
	{
	protected:
		void SetUp() override
		{
			// A fatal failure in SetUp keeps the test body from running, so the tests may use
			// m_players[0] and m_bosses[0] without checking.
			ASSERT_TRUE(ReadMap(MapPath(GetParam()), m_grid));
			m_players = Find(m_grid, Player);
			m_bosses = Find(m_grid, Boss);
			ASSERT_EQ(m_players.size(), 1u);
			ASSERT_EQ(m_bosses.size(), 1u);
		}

		Grid m_grid{};
		std::vector<Position> m_players;
		std::vector<Position> m_bosses;
	};

	TEST_P(ShippedStageMap, BorderIsClosedByBlocks)
	{
		for (int c = 0; c < Columns; ++c)
		{
			EXPECT_EQ(m_grid[0][c], Block) << "top, column " << c;
			EXPECT_EQ(m_grid[Rows - 1][c], Block) << "bottom, column " << c;
		}
		for (int r = 0; r < Rows; ++r)
		{
			EXPECT_EQ(m_grid[r][0], Block) << "left, row " << r;
			EXPECT_EQ(m_grid[r][Columns - 1], Block) << "right, row " << r;
		}
	}

	TEST_P(ShippedStageMap, BossHasRoomAndSomethingToBePushedInto)
	{
		// The boss is 120 units wide in 100-unit cells: any neighbour would overlap it.
		const Position boss = m_bosses[0];
		for (int dr = -1; dr <= 1; ++dr)
		{
			for (int dc = -1; dc <= 1; ++dc)
			{
				if (dr != 0 || dc != 0)
				{
					EXPECT_EQ(m_grid[boss.row + dr][boss.column + dc], Empty) << "neighbour " << dr << "," << dc;
				}
			}
		}
		EXPECT_TRUE(HasPushTarget(m_grid, boss));
	}

	TEST_P(ShippedStageMap, PlayerReachesBossAndAnItemLiesNearIt)
	{
		const auto fromPlayer = Steps(m_grid, m_players[0]);
		EXPECT_GE(fromPlayer[m_bosses[0].row][m_bosses[0].column], 0);

		// Counting from the boss gives the distance to every item in one search; items left at -1
		// are cut off and skipped.
		const auto fromBoss = Steps(m_grid, m_bosses[0]);
		int nearest = -1;
		for (const Position& item : Find(m_grid, Item))
		{
			const int steps = fromBoss[item.row][item.column];
			if (steps >= 0 && (nearest < 0 || steps < nearest))
			{
				nearest = steps;
			}
		}
		EXPECT_GE(nearest, 0) << "no item is reachable";
		EXPECT_LE(nearest, 12);
	}

	TEST_P(ShippedStageMap, NoEnemyCloseToTheStart)
	{
		const Position player = m_players[0];
		for (const Position& enemy : Find(m_grid, Enemy))
		{
			// Straight-line distance in cells, whatever stands between. An enemy 3 rows and 4
			// columns away is at exactly 5.0 and fails, as the distance must exceed it.
			const double cells = std::hypot(enemy.row - player.row, enemy.column - player.column);
			EXPECT_GT(cells, 5.0) << "enemy at row " << enemy.row << ", column " << enemy.column;
		}
		const Position boss = m_bosses[0];
		EXPECT_GT(std::hypot(boss.row - player.row, boss.column - player.column), 20.0);
	}

	// Range leaves out its end, so the parameters are 0 to 3, shown as Stage1 to Stage4.
	INSTANTIATE_TEST_SUITE_P(Stages, ShippedStageMap, ::testing::Range(0, StageCount),
		[](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param + 1); });

	TEST(ShippedStageMaps, DifficultyRisesFromStageToStage)
	{
		std::vector<size_t> enemies;
		std::vector<size_t> items;
		for (int stage = 0; stage < StageCount; ++stage)
		{
			Grid grid{};
			ASSERT_TRUE(ReadMap(MapPath(stage), grid)) << "stage " << stage + 1;
			enemies.push_back(Find(grid, Enemy).size());
			items.push_back(Find(grid, Item).size());
		}
		EXPECT_GE(enemies[0], 1u);
		EXPECT_LE(enemies[0], 6u);
		for (int stage = 1; stage < StageCount; ++stage)
		{
			// Enemies must increase strictly, while the item count may stay the same but not grow.
			EXPECT_GT(enemies[stage], enemies[stage - 1]) << "stage " << stage + 1;
			EXPECT_LE(items[stage], items[stage - 1]) << "stage " << stage + 1;
		}
	}

	TEST(ShippedStageMaps, StrictReaderRejectsWhatTheLoaderWouldMisplace)
	{
		std::string good;
		for (int c = 0; c < Columns; ++c)
		{
			good += c == 0 ? "1" : ",1";
		}
		struct Case
		{
			const char* name;
			std::string text;
			bool valid;
		};
		auto lines = [&](const std::string& line, int count) {
			std::string text;
			for (int r = 0; r < count; ++r)
			{
				text += line + "\n";
			}
			return text;
		};
		// Each invalid text breaks one rule of a good file. The trailing comma fails on its empty
		// ninetieth token, whereas the ninety values are all valid codes and fail only on the
		// count.
		const Case cases[] = {
			{ "fifteen good lines", lines(good, Rows), true },
			{ "fourteen lines", lines(good, Rows - 1), false },
			{ "sixteen lines", lines(good, Rows + 1), false },
			{ "trailing comma", lines(good + ",", Rows), false },
			{ "ninety values", lines(good + ",0", Rows), false },
			{ "carriage return", lines(good + "\r", Rows), false },
			{ "value 7", lines("7" + good.substr(1), Rows), false },
			{ "no final line feed", lines(good, Rows).substr(0, lines(good, Rows).size() - 1), false },
		};
		const std::string path = ::testing::TempDir() + "stage_map_case.txt";
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// The temporary stream is destroyed at the end of the statement, which writes the text
			// out and closes the file before ReadMap opens it. Every case overwrites the same
			// file.
			std::ofstream(path, std::ios::binary) << c.text;
			Grid grid{};
			EXPECT_EQ(static_cast<bool>(ReadMap(path, grid)), c.valid);
		}
	}
}
