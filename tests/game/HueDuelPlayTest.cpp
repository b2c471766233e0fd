// HueDuel itself on a private Xvfb, played as a player would with xdotool (each key held for
// 100 ms): the logo, the title, the menu, the stage select, the first stage, its pause and back
// to the menu. A scene is known by the PrintScreen pictures taken until one looks like that
// scene's thumbnail from our own build (scenes/*.png beside this file, 32 x 15 cell means): near
// in mean colour and alike in layout, never byte for byte. Frames are slow on the software
// rasterizer and slower still on a busy machine, so every wait is for a picture, with long
// deadlines. To renew a reference, run the test with ORVEX_KEEP_SCENE_SHOTS=<folder> and copy
// the scene's "-thumbnail.png" from there over scenes/<scene>.png.
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "base/TempDir.hpp"
#include "engine/api/Image.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "window/XServer.hpp"
#include "window/XvfbScreenshots.hpp"

namespace orx::test
{
	namespace
	{
		namespace fs = std::filesystem;
		using namespace std::chrono_literals;

		// A picture reduced to the mean colour of each of 32 x 15 cells (40 x 40 pixels of the
		// game's 1280 x 600 window).
		struct Thumbnail
		{
			static constexpr uint32 Columns = 32;
			static constexpr uint32 Rows = 15;
			std::array<std::array<double, 3>, Columns * Rows> cells{};
		};

		Thumbnail ThumbnailOf(const Image& image)
		{
			Thumbnail thumb;
			for (uint32 row = 0; row < Thumbnail::Rows; ++row)
			{
				for (uint32 column = 0; column < Thumbnail::Columns; ++column)
				{
					const uint32 x0 = column * image.width() / Thumbnail::Columns;
					const uint32 x1 = std::max(x0 + 1, (column + 1) * image.width() / Thumbnail::Columns);
					const uint32 y0 = row * image.height() / Thumbnail::Rows;
					const uint32 y1 = std::max(y0 + 1, (row + 1) * image.height() / Thumbnail::Rows);
					std::array<double, 3> sum{};
					for (uint32 y = y0; y < y1; ++y)
					{
						for (uint32 x = x0; x < x1; ++x)
						{
							const Color& c = image.data()[static_cast<size_t>(y) * image.width() + x];
							sum[0] += c.r;
							sum[1] += c.g;
							sum[2] += c.b;
						}
					}
					const double count = static_cast<double>(x1 - x0) * (y1 - y0);
					for (int k = 0; k < 3; ++k)
					{
						thumb.cells[row * Thumbnail::Columns + column][k] = sum[k] / count;
					}
				}
			}
			return thumb;
		}

		// The thumbnail as a picture of 32 x 15 pixels: the form the references are kept in.
		Image ThumbnailImage(const Thumbnail& thumb)
		{
			Image image(Thumbnail::Columns, Thumbnail::Rows);
			for (size_t i = 0; i < thumb.cells.size(); ++i)
			{
				const auto channel = [&](const int k) { return static_cast<uint8>(std::lround(thumb.cells[i][k])); };
				image.data()[i] = Color(channel(0), channel(1), channel(2), 255);
			}
			return image;
		}

		struct Likeness
		{
			// The largest difference of the two mean colours in one channel (0 to 255).
			double colour = 0;
			// The correlation of the cells' brightness (-1 to 1; 1 for two flat pictures).
			double layout = 0;
			// The root mean square of the cells' differences (0 to 255): what changed locally.
			double cells = 0;
		};

		std::ostream& operator<<(std::ostream& out, const Likeness& l)
		{
			return out << "colour " << l.colour << ", layout " << l.layout << ", cells " << l.cells;
		}

		double Brightness(const std::array<double, 3>& c)
		{
			return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
		}

		// Cells [column0, column1) x [row0, row1) of a thumbnail.
		struct Cells
		{
			uint32 column0 = 0;
			uint32 row0 = 0;
			uint32 column1 = Thumbnail::Columns;
			uint32 row1 = Thumbnail::Rows;
		};

		Likeness Compare(const Thumbnail& a, const Thumbnail& b, const Cells& region = {})
		{
			std::vector<size_t> cells;
			for (uint32 row = region.row0; row < region.row1; ++row)
			{
				for (uint32 column = region.column0; column < region.column1; ++column)
				{
					cells.push_back(row * Thumbnail::Columns + column);
				}
			}
			const double n = static_cast<double>(cells.size());
			Likeness result;
			std::array<double, 3> meanA{};
			std::array<double, 3> meanB{};
			double squares = 0;
			for (const size_t i : cells)
			{
				for (int k = 0; k < 3; ++k)
				{
					meanA[k] += a.cells[i][k] / n;
					meanB[k] += b.cells[i][k] / n;
					squares += (a.cells[i][k] - b.cells[i][k]) * (a.cells[i][k] - b.cells[i][k]);
				}
			}
			for (int k = 0; k < 3; ++k)
			{
				result.colour = std::max(result.colour, std::fabs(meanA[k] - meanB[k]));
			}
			result.cells = std::sqrt(squares / (3 * n));
			const double brightA = Brightness(meanA);
			const double brightB = Brightness(meanB);
			double ab = 0;
			double aa = 0;
			double bb = 0;
			for (const size_t i : cells)
			{
				const double da = Brightness(a.cells[i]) - brightA;
				const double db = Brightness(b.cells[i]) - brightB;
				ab += da * db;
				aa += da * da;
				bb += db * db;
			}
			// A flat picture has no layout: it is alike only to another flat one.
			constexpr double Flat = 1.0;
			if (aa < Flat || bb < Flat)
			{
				result.layout = (aa < Flat && bb < Flat) ? 1.0 : 0.0;
			}
			else
			{
				result.layout = ab / std::sqrt(aa * bb);
			}
			return result;
		}

		// The spread (standard deviation) of the cells' brightness in a region.
		double Spread(const Thumbnail& thumb, const Cells& region)
		{
			double sum = 0;
			double squares = 0;
			double n = 0;
			for (uint32 row = region.row0; row < region.row1; ++row)
			{
				for (uint32 column = region.column0; column < region.column1; ++column)
				{
					const double b = Brightness(thumb.cells[row * Thumbnail::Columns + column]);
					sum += b;
					squares += b * b;
					n += 1;
				}
			}
			return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
		}

		// Near the reference as a whole: mean colour, layout and cells within bounds.
		bool Near(const Thumbnail& shot, const Thumbnail& reference, const double colour, const double layout, const double cells)
		{
			const Likeness l = Compare(shot, reference);
			return l.colour <= colour && l.layout >= layout && l.cells <= cells;
		}

		// A scene, and when a picture is taken for it (given the scene's reference).
		struct SceneLook
		{
			const char* name;
			bool (*accepts)(const Thumbnail& shot, const Thumbnail& reference);
		};

		// Both sides of the logo's picture, and its middle.
		constexpr Cells LeftOfLogo{ 0, 0, 9, 15 };
		constexpr Cells RightOfLogo{ 23, 0, 32, 15 };
		constexpr Cells MiddleOfLogo{ 10, 1, 22, 14 };

		bool EvenSides(const Thumbnail& shot)
		{
			return Spread(shot, LeftOfLogo) <= 2 && Spread(shot, RightOfLogo) <= 2;
		}

		const SceneLook Scenes[] = {
			// The logo at any point of its fade to black: an even ground on both sides of a
			// picture in the middle.
			{ "Logo", [](const Thumbnail& shot, const Thumbnail&) { return EvenSides(shot) && Spread(shot, MiddleOfLogo) >= 8; } },
			// The title's lights wander at random over a dark picture: its mean colour counts,
			// that of the band of its golden name (which the logo has too, late in its fade),
			// and the lights on its sides.
			{ "Title", [](const Thumbnail& shot, const Thumbnail& reference) {
				 return Compare(shot, reference).colour <= 28 && Compare(shot, reference, { 6, 3, 26, 7 }).colour <= 28 && !EvenSides(shot);
			 } },
			{ "Menu", [](const Thumbnail& shot, const Thumbnail& reference) { return Near(shot, reference, 28, 0.6, 24); } },
			{ "StageSelect", [](const Thumbnail& shot, const Thumbnail& reference) { return Near(shot, reference, 28, 0.6, 24); } },
			// The pause only writes over the stage: the cells tell them apart.
			{ "Stage", [](const Thumbnail& shot, const Thumbnail& reference) { return Near(shot, reference, 28, 0.6, 12); } },
			{ "Pause", [](const Thumbnail& shot, const Thumbnail& reference) { return Near(shot, reference, 28, 0.6, 12); } },
		};

		Thumbnail Reference(const std::string& scene)
		{
			const fs::path path = fs::path(ORVEX_SOURCE_DIR) / "tests/game/scenes" / (scene + ".png");
			const Image image(platform::text::FromUTF8(path.string()));
			EXPECT_EQ(image.width(), Thumbnail::Columns) << path;
			EXPECT_EQ(image.height(), Thumbnail::Rows) << path;
			return image ? ThumbnailOf(image) : Thumbnail{};
		}

		std::string ReadFile(const fs::path& path)
		{
			std::ifstream in(path, std::ios::binary);
			std::stringstream s;
			s << in.rdbuf();
			return s.str();
		}

		struct SceneSeen
		{
			bool seen = false;
			// What the last picture was like, for the failure message.
			std::string last;
		};

		// Takes pictures until one looks like the scene (and more like it than like any other
		// scene) or the deadline passes. With ORVEX_KEEP_SCENE_SHOTS set to a folder, the
		// picture that showed the scene is copied there as <step>-<scene>.png, and its thumbnail
		// as <step>-<scene>-thumbnail.png (the references are such thumbnails).
		SceneSeen WaitForScene(const XServer& x, const std::string& wid, const fs::path& startDir, const std::string& scene,
			const int step, const std::chrono::steady_clock::time_point end)
		{
			std::vector<std::pair<const SceneLook*, Thumbnail>> references;
			for (const SceneLook& look : Scenes)
			{
				references.emplace_back(&look, Reference(look.name));
			}
			SceneSeen result;
			while (!result.seen && std::chrono::steady_clock::now() < end)
			{
				const std::optional<fs::path> shot = TakeScreenshot(x, wid, startDir, 100, 1, 60s);
				if (!shot)
				{
					result.last = "PrintScreen wrote no picture";
					continue;
				}
				const Image image(platform::text::FromUTF8(shot->string()));
				if (image.width() != 1280 || image.height() != 600)
				{
					result.last = "the picture " + shot->string() + " is not one of the window";
					continue;
				}
				const Thumbnail thumb = ThumbnailOf(image);
				std::ostringstream report;
				// Like the scene, and like no other.
				bool like = true;
				for (const auto& [look, reference] : references)
				{
					report << look->name << ": " << Compare(thumb, reference) << "; ";
					like = like && look->accepts(thumb, reference) == (look->name == scene);
				}
				result.seen = like;
				result.last = shot->filename().string() + " is like " + report.str();
				const char* keep = std::getenv("ORVEX_KEEP_SCENE_SHOTS");
				if (result.seen && keep)
				{
					std::error_code ec;
					fs::create_directories(keep, ec);
					const fs::path base = fs::path(keep) / (std::to_string(step) + "-" + scene);
					fs::copy_file(*shot, base.string() + ".png", fs::copy_options::overwrite_existing, ec);
					ThumbnailImage(thumb).save(platform::text::FromUTF8(base.string() + "-thumbnail.png"));
				}
			}
			return result;
		}
	}

	// No reference passes for another scene: the looks tell every two scenes apart.
	TEST(HueDuelScenes, ReferencesTellTheScenesApart)
	{
		for (const SceneLook& a : Scenes)
		{
			EXPECT_TRUE(a.accepts(Reference(a.name), Reference(a.name))) << a.name;
			for (const SceneLook& b : Scenes)
			{
				if (&a != &b)
				{
					EXPECT_FALSE(a.accepts(Reference(b.name), Reference(a.name)))
						<< b.name << " taken for " << a.name << ": " << Compare(Reference(b.name), Reference(a.name));
				}
			}
		}
	}

	// The comparison itself, on pictures made here: a darker copy keeps the layout but not the
	// colour, a moved layout is another layout, a small mark shows only in the cells, and a flat
	// picture has no layout.
	TEST(HueDuelScenes, LikenessWeighsColourLayoutAndCells)
	{
		const Color ground(20, 20, 20);
		const Color bar(200, 180, 60);
		const auto picture = [&](const auto& colourAt) {
			Image image(1280, 600, ground);
			for (uint32 y = 0; y < 600; ++y)
			{
				for (uint32 x = 0; x < 1280; ++x)
				{
					image.data()[y * 1280 + x] = colourAt(x, y);
				}
			}
			return ThumbnailOf(image);
		};
		const auto bars = [&](const uint32 x, const uint32 y) { return (x / 160) % 2 == 0 && y >= 200 ? bar : ground; };
		const Thumbnail base = picture(bars);

		const Likeness same = Compare(base, picture(bars));
		EXPECT_EQ(same.colour, 0);
		EXPECT_NEAR(same.layout, 1.0, 1e-9);
		EXPECT_EQ(same.cells, 0);

		const Likeness darker = Compare(base, picture([&](const uint32 x, const uint32 y) {
			const Color c = bars(x, y);
			return Color(c.r / 3, c.g / 3, c.b / 3);
		}));
		EXPECT_NEAR(darker.layout, 1.0, 1e-3);
		EXPECT_GT(darker.colour, 28);

		const Likeness moved = Compare(base, picture([&](const uint32 x, const uint32 y) { return bars(x + 160, 599 - y); }));
		EXPECT_LT(moved.layout, 0.0);
		EXPECT_NEAR(moved.colour, 0, 1);

		// A line of text (160 x 80 pixels) written over the ground.
		const Likeness marked = Compare(base, picture([&](const uint32 x, const uint32 y) {
			return x >= 160 && x < 320 && y < 80 ? Color(250, 40, 40) : bars(x, y);
		}));
		EXPECT_LT(marked.colour, 5);
		EXPECT_GT(marked.layout, 0.9);
		EXPECT_GT(marked.cells, 12);

		EXPECT_EQ(Compare(picture([&](uint32, uint32) { return ground; }), base).layout, 0.0);
		EXPECT_EQ(Compare(picture([&](uint32, uint32) { return ground; }), picture([&](uint32, uint32) { return bar; })).layout, 1.0);
	}

	TEST(HueDuelPlay, FromTheLogoThroughAStageAndItsPauseBackToTheMenu)
	{
		XServer x;
		ASSERT_TRUE(x.running()) << "Xvfb did not start";
		// Started in a folder of its own, as from anywhere: the program finds its engine folder
		// beside itself, and its pictures go under the folder it was started in.
		TempDir start;
		SpawnOptions options;
		options.env = x.env();
		options.dir = start.native();
		options.stderrPath = start.nativeChild("stderr.txt");
		options.dieWithParent = true;
		const pid_t game = Spawn(ORVEX_HUEDUEL, {}, options);
		ASSERT_GT(game, 0);
		const ChildGuard guard(game);

		// On the software rasterizer the start shows its warning first and waits for it.
		ASSERT_TRUE(AnswerWarpWarning(x, 120s)) << ReadFile(start.nativeChild("stderr.txt"));
		const std::string wid = FindWindow(x, "Hue Duel", 60s);
		ASSERT_FALSE(wid.empty()) << ReadFile(start.nativeChild("stderr.txt"));

		// Each scene, and the key that leaves it once it is seen.
		struct Step
		{
			const char* scene;
			const char* key;
		};
		const Step steps[] = {
			{ "Logo", nullptr },
			{ "Title", "Return" },
			{ "Menu", "Return" },
			{ "StageSelect", "Return" },
			{ "Stage", "space" },
			{ "Pause", "BackSpace" },
			{ "Menu", nullptr },
		};
		// The title alone takes seconds a frame on a busy machine: one long deadline for the
		// whole walk, a minute within the test's time limit.
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(ORVEX_TEST_TIMEOUT_SECONDS - 60);
		for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
		{
			SCOPED_TRACE(steps[i].scene);
			const SceneSeen seen = WaitForScene(x, wid, start.native(), steps[i].scene, i, end);
			ASSERT_TRUE(seen.seen) << "step " << i << ": " << seen.last << "\n" << ReadFile(start.nativeChild("stderr.txt"));
			if (steps[i].key)
			{
				ASSERT_TRUE(HoldKey(x, wid, steps[i].key));
			}
		}

		HoldKey(x, wid, "Escape");
		EXPECT_EQ(WaitExit(game, 60000), std::optional<int>(0)) << ReadFile(start.nativeChild("stderr.txt"));
	}
}
