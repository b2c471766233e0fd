// The shipped pictures and sounds: each decodes with the engine's own readers at the size, length
// and character the game needs.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"

namespace
{
	// Decodes the listed pictures and sounds through orx::Image::load and orx::Wave::load and
	// measures the result instead of comparing it with stored data. Pictures are judged by size,
	// alpha, the spread of their brightness and how far the stage pictures differ, sounds by
	// length and by how their level moves over time. WindowLevels supplies those levels: it cuts a
	// wave into equal windows, wide ones to compare the ends with the whole, narrow ones to show
	// the pulse of a beat. The ShippedSounds fixture sets up the engine's MP3 reader before any
	// sound is loaded.
	orx::FilePath DataFile(const std::string& name)
	{
		const std::string path = std::string(ORVEX_RUN_DIR) + "/engine/data/" + name;
		return orx::FilePath(std::u16string(path.begin(), path.end()));
	}

	double Luminance(const orx::Color& c)
	{
		return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
	}

	TEST(ShippedPictures, DecodeWithTheirSizesAndDetail)
	{
		struct Case
		{
			const char* name;
			orx::uint32 width, height;
			bool transparent;	// holds both clear and opaque pixels
		};
		const Case cases[] = {
			{ "Block.jpg", 256, 256, false }, { "Wall.jpg", 256, 256, false }, { "Item.jpg", 128, 128, false },
			{ "MenuBack.jpg", 1280, 600, false }, { "Logo.png", 500, 500, true },
			{ "Map1.png", 400, 400, false }, { "Map2.png", 400, 400, false }, { "Map3.png", 400, 400, false }, { "Map4.png", 400, 400, false },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const orx::Image image = orx::Image::load(DataFile(c.name));
			ASSERT_TRUE(image);
			EXPECT_EQ(image.width(), c.width);
			EXPECT_EQ(image.height(), c.height);
			size_t clear = 0, opaque = 0;
			double sum = 0, squares = 0;
			const size_t count = static_cast<size_t>(image.width()) * image.height();
			for (size_t i = 0; i < count; ++i)
			{
				const orx::Color& p = image.data()[i];
				clear += p.a == 0;
				opaque += p.a == 255;
				const double y = Luminance(p);
				sum += y;
				squares += y * y;
			}
			if (c.transparent)
			{
				// For the 500 by 500 logo this asks for more than 12500 clear and more than 62500
				// opaque pixels.
				EXPECT_GT(clear, count / 20);
				EXPECT_GT(opaque, count / 4);
			}
			else
			{
				EXPECT_EQ(opaque, count);
			}
			// A picture, not a flat fill.
			const double mean = sum / count;
			// Standard deviation of the brightness, from the mean of the squares less the square
			// of the mean. One flat colour gives about 0; half the pixels at 100 and half at 120
			// give 10.
			EXPECT_GT(std::sqrt(squares / count - mean * mean), 8.0);
		}
	}

	// Stage pictures differ from one another: each is drawn from its own map.
	TEST(ShippedPictures, StagePicturesDiffer)
	{
		std::vector<orx::Image> pictures;
		for (int stage = 1; stage <= 4; ++stage)
		{
			pictures.push_back(orx::Image::load(DataFile("Map" + std::to_string(stage) + ".png")));
			ASSERT_TRUE(pictures.back());
		}
		for (size_t a = 0; a < pictures.size(); ++a)
		{
			for (size_t b = a + 1; b < pictures.size(); ++b)
			{
				// Equal sizes are required first, because the loop below uses one index for both
				// pictures.
				ASSERT_EQ(pictures[a].sizeBytes(), pictures[b].sizeBytes());
				size_t differing = 0;
				for (size_t i = 0; i < pictures[a].width() * pictures[a].height(); ++i)
				{
					differing += !(pictures[a].data()[i] == pictures[b].data()[i]);
				}
				EXPECT_GT(differing, 2000u) << "Map" << a + 1 << " and Map" << b + 1;
			}
		}
	}

	class ShippedSounds : public ::testing::Test
	{
	protected:
		void SetUp() override { ASSERT_TRUE(orx::OrvexEngine::GetMP3()->init()); }

		// RMS of both channels in windows of `seconds`.
		static std::vector<double> WindowLevels(const orx::Wave& wave, double seconds)
		{
			const size_t window = static_cast<size_t>(seconds * wave.samplingRate());
			std::vector<double> levels;
			// Samples left over after the last whole window are dropped: 1.1 seconds cut by 0.25
			// give four levels, and the last 0.1 second is not measured.
			for (size_t start = 0; start + window <= wave.lengthSample(); start += window)
			{
				double sum = 0;
				for (size_t i = start; i < start + window; ++i)
				{
					sum += double(wave[i].left) * wave[i].left + double(wave[i].right) * wave[i].right;
				}
				levels.push_back(std::sqrt(sum / (2.0 * window)));
			}
			return levels;
		}

		// A member, so it exists before SetUp asks for the MP3 reader and until the test is over.
		orx::OrvexEngine m_engine;
	};

	TEST_F(ShippedSounds, MusicLoopsWithABeatAndEffectsStartAtOnce)
	{
		struct Case
		{
			const char* name;
			double minSeconds, maxSeconds;
			bool music;
		};
		const Case cases[] = {
			{ "BGM.mp3", 8, 20, true }, { "Inve.mp3", 8, 20, true }, { "Hit.mp3", 0.2, 2, false },
			{ "Explosion.mp3", 0.2, 2, false }, { "BlockExplosion.mp3", 0.2, 2, false }, { "Get.mp3", 0.2, 2, false },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const orx::Wave wave = orx::Wave::load(DataFile(c.name));
			ASSERT_TRUE(wave);
			const double seconds = double(wave.lengthSample()) / wave.samplingRate();
			EXPECT_GE(seconds, c.minSeconds);
			EXPECT_LE(seconds, c.maxSeconds);
			if (c.music)
			{
				// Sound right up to both ends, so the loop has no gap.
				const auto quarters = WindowLevels(wave, 0.25);
				// More than eight quarter seconds also means about a hundred 20 ms slices or more,
				// so begin() + 10 further down stays within them.
				ASSERT_GT(quarters.size(), 8u);
				const double whole = std::accumulate(quarters.begin(), quarters.end(), 0.0) / quarters.size();
				EXPECT_GT(whole, 1500.0);
				EXPECT_GT(quarters.front(), whole * 0.3);
				EXPECT_GT(quarters.back(), whole * 0.3);
				// Drums make the level pulse within a beat; a held tone would stay flat.
				const auto slices = WindowLevels(wave, 0.02);
				const auto [low, high] = std::minmax_element(slices.begin() + 10, slices.end());
				EXPECT_GT(*high, *low * 2.0);
			}
			else
			{
				const auto levels = WindowLevels(wave, 0.05);
				ASSERT_GE(levels.size(), 4u);
				const auto loudest = std::max_element(levels.begin(), levels.end());
				EXPECT_GT(*loudest, 2000.0);
				// Index 3 is the window from 0.15 to 0.2 seconds, so the loudest window must lie
				// within the first 0.2 seconds.
				EXPECT_LE(loudest - levels.begin(), 3) << "the loudest moment comes late";
				EXPECT_LT(levels.back(), *loudest * 0.5) << "the sound does not die away";
			}
		}
	}
}
