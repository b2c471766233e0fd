// The FFT component against a naive DFT at every size, and its edge cases: wrong counts, size
// indices out of range, a constant input, the stretch of a wave it reads, a sound not playing.
#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>
#include <gtest/gtest.h>
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "engine/api/Sound.hpp"
#include "engine/audio/FFT.hpp"
#include "engine/audio/Wave.hpp"

using namespace orx;

namespace
{
	// 2·|X[k]| / N of the plain DFT, in double precision over a table of the N roots.
	std::vector<double> NaiveSpectrum(const std::vector<float>& x)
	{
		const size_t n = x.size();
		std::vector<double> c(n), s(n);
		// The sine part is negated because the forward transform multiplies by exp(-2πi·k·t/n).
		// All the angles it needs are multiples of 2π/n, so one table of n entries serves every
		// bin.
		for (size_t t = 0; t < n; ++t)
		{
			c[t] = std::cos(2 * std::numbers::pi * double(t) / double(n));
			s[t] = -std::sin(2 * std::numbers::pi * double(t) / double(n));
		}
		std::vector<double> out(n);
		for (size_t k = 0; k < n; ++k)
		{
			double re = 0, im = 0;
			size_t w = 0;
			for (size_t t = 0; t < n; ++t)
			{
				re += double(x[t]) * c[w];
				im += double(x[t]) * s[w];
				// w stays equal to k·t mod n without a growing product. The mask replaces a modulo
				// only because n is a power of two: with n = 256 and k = 100, w runs 0, 100, 200,
				// 44.
				w = (w + k) & (n - 1);
			}
			// With this scale a sine of amplitude A that fits n whole cycles shows as A in its bin
			// and in the mirrored one, while a constant A shows as 2A in bin 0.
			out[k] = 2 * std::sqrt(re * re + im * im) / double(n);
		}
		return out;
	}

	// Each test gets a new CFFT whose init() has run before any analysis, so results cannot carry
	// over from one test to the next.
	class FFTTest : public ::testing::Test
	{
	protected:
		void SetUp() override { fft.init(); }
		CFFT fft;
	};
}

TEST_F(FFTTest, MatchesANaiveDftAtEverySize)
{
	// The fixed seed gives the same noise on each run, so a failure can be repeated.
	std::mt19937 random(7);
	std::uniform_real_distribution<float> value(-1.0f, 1.0f);
	for (int32 index = 0; index <= 6; ++index)
	{
		// Size index 0 means 256 points and index 6 means 16384.
		const uint32 n = 1u << (index + 8);
		SCOPED_TRACE(n);
		// Noise plus two tones, so that large and small bins both matter.
		std::vector<float> x(n);
		for (uint32 t = 0; t < n; ++t)
		{
			// Both tones make a whole number of cycles in n samples (n / 3 is an integer division,
			// 85 for n = 256), so neither leaks into neighbouring bins.
			x[t] = 0.2f * value(random) + 0.7f * float(std::sin(2 * std::numbers::pi * 5 * t / n))
				+ 0.3f * float(std::cos(2 * std::numbers::pi * (n / 3) * t / n));
		}
		fft.analyze(x.data(), n, static_cast<FFTSampleLength>(index));
		const std::vector<double> want = NaiveSpectrum(x);
		const float* got = fft.getResult();
		double peak = 0;
		for (double w : want)
		{
			peak = std::max(peak, w);
		}
		for (uint32 k = 0; k < n; ++k)
		{
			// The tolerance follows the largest bin because single-precision rounding grows with
			// the size of the values summed, not with the size of the bin being checked.
			ASSERT_NEAR(got[k], want[k], 1e-4 * peak) << "bin " << k;
		}
		EXPECT_NEAR(got[5], 0.7, 0.01);
		EXPECT_NEAR(got[n - 5], 0.7, 0.01) << "the mirrored half is kept";
	}
}

TEST_F(FFTTest, PlainAndVectorKernelsGiveTheSameBits)
{
	// Without the vector kernels there is no second code path to compare, so the test is skipped
	// instead of passing emptily.
	if (!CFFT::VectorCodeAvailable())
	{
		GTEST_SKIP() << "this processor has no eight-lane kernels";
	}
	CFFT plain;
	plain.init();
	plain.setVectorCode(false);
	fft.setVectorCode(true);
	std::mt19937 random(11);
	std::uniform_real_distribution<float> value(-1.0f, 1.0f);
	for (int32 index = 0; index <= 6; ++index)
	{
		const uint32 n = 1u << (index + 8);
		SCOPED_TRACE(n);
		std::vector<float> x(n);
		for (float& v : x)
		{
			v = value(random);
		}
		// An outlier this far above the noise makes the float additions round heavily, so a kernel
		// that adds or multiplies in another order is likely to differ in the last bits.
		x[n / 2] = 1e6f; // large and small bins side by side
		plain.analyze(x.data(), n, static_cast<FFTSampleLength>(index));
		fft.analyze(x.data(), n, static_cast<FFTSampleLength>(index));
		for (uint32 k = 0; k < n; ++k)
		{
			// Comparing the bit patterns is stricter than comparing floats: it also tells +0 from
			// -0.
			ASSERT_EQ(std::bit_cast<uint32>(plain.getResult()[k]), std::bit_cast<uint32>(fft.getResult()[k])) << "bin " << k;
		}
		// Two all-zero results would match bit for bit too; this rules that out.
		EXPECT_GT(plain.getResult()[1], 0.0f);
	}
}

TEST_F(FFTTest, AConstantOfOneGivesTwoInTheFirstBin)
{
	const std::vector<float> ones(256, 1.0f);
	// Bin 0 is 2·256/256 = 2. The zeros in the other bins also show that the samples are not
	// tapered first, as a window function would lower bin 0 and spill into bin 1.
	fft.analyze(ones.data(), 256, FFTSampleLength::SL256);
	EXPECT_FLOAT_EQ(fft.getResult()[0], 2.0f);
	for (uint32 k = 1; k < 256; ++k)
	{
		ASSERT_NEAR(fft.getResult()[k], 0.0f, 1e-6f) << k;
	}
}

TEST_F(FFTTest, AWrongCountOrSizeLeavesAnAllZeroResult)
{
	const std::vector<float> ones(1024, 1.0f);
	struct Case { const char* name; uint32 count; int32 size; };
	// Index 2 stands for 1024 points, so a count of 1000 disagrees with it. The other two cases
	// keep a valid count and leave the index range 0 to 6.
	const Case cases[] = {
		{ "1000 samples for 1024 points", 1000, 2 },
		{ "size index 7", 1024, 7 },
		{ "size index -1", 1024, -1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		fft.analyze(ones.data(), 256, FFTSampleLength::SL256); // a non-zero result first
		// Proves there is something to clear, so that the zeros below come from the rejected call.
		ASSERT_GT(fft.getResult()[0], 1.0f);
		fft.analyze(ones.data(), c.count, static_cast<FFTSampleLength>(c.size));
		for (uint32 k = 0; k < CFFT::MaxPoints; ++k)
		{
			ASSERT_EQ(fft.getResult()[k], 0.0f) << k;
		}
	}
}

TEST_F(FFTTest, ASmallAnalysisAfterALargeOneLeavesTheRestOfTheResultZero)
{
	std::mt19937 random(3);
	std::uniform_real_distribution<float> value(-1.0f, 1.0f);
	std::vector<float> noise(CFFT::MaxPoints);
	Wave wave(CFFT::MaxPoints);
	for (uint32 i = 0; i < CFFT::MaxPoints; ++i)
	{
		noise[i] = value(random);
		// A factor of 30000 keeps the noise inside the int16 range.
		wave[i] = WaveSample{ int16(noise[i] * 30000), int16(noise[i] * 30000) };
	}
	enum class Route { Samples, Wave };
	struct Case { const char* name; Route first; int32 firstSize; Route then; int32 thenSize; };
	const Case cases[] = {
		{ "wave 16384, then wave 256", Route::Wave, 6, Route::Wave, 0 },
		{ "samples 16384, then wave 256", Route::Samples, 6, Route::Wave, 0 },
		{ "wave 8192, then samples 512", Route::Wave, 5, Route::Samples, 1 },
		{ "wave 2048, then wave 1024", Route::Wave, 3, Route::Wave, 2 },
	};
	const auto run = [&](const Route route, const int32 size) {
		const uint32 n = 1u << (size + 8);
		if (route == Route::Samples)
		{
			fft.analyze(noise.data(), n, static_cast<FFTSampleLength>(size));
		}
		else
		{
			// The window ends two frames before the given position, so n + 1 selects exactly
			// frames 0 to n - 1. For 16384 points that is the whole wave.
			fft.analyzeWave(wave, n + 1, static_cast<FFTSampleLength>(size));
		}
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		run(c.first, c.firstSize);
		const uint32 large = 1u << (c.firstSize + 8);
		// The last bin of the large result must be non-zero, or the check for leftovers would have
		// nothing to find.
		ASSERT_GT(fft.getResult()[large - 1], 0.0f);
		run(c.then, c.thenSize);
		const uint32 n = 1u << (c.thenSize + 8);
		EXPECT_GT(fft.getResult()[n - 1], 0.0f);
		for (uint32 k = n; k < CFFT::MaxPoints; ++k)
		{
			ASSERT_EQ(fft.getResult()[k], 0.0f) << k;
		}
	}
}

TEST_F(FFTTest, AnalyzeWaveReadsTheFramesBeforeThePosition)
{
	// Frame i holds i in both channels: a window's mean (bin 0 / 2) tells which frames it read.
	Wave wave(2000);
	for (uint32 i = 0; i < wave.lengthSample(); ++i)
	{
		wave[i] = WaveSample{ int16(i), int16(i) };
	}
	struct Case { uint32 pos; uint32 first; uint32 count; };
	// The window starts at pos - 257, or at 0 if that is negative: 1000 gives 743 to 998. For 2200
	// it starts at 1943, and only 57 frames remain before the end at 2000.
	const Case cases[] = {
		{ 100, 0, 256 },   // from the start
		{ 1000, 743, 256 }, // pos - N - 1 .. pos - 2
		{ 1900, 1643, 256 },
		{ 2200, 1943, 57 }, // runs past the end: the rest is 0
		{ 5000, 0, 0 },    // wholly past the end: nothing read, no wrap
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pos);
		fft.analyzeWave(wave, c.pos, FFTSampleLength::SL256);
		double sum = 0;
		for (uint32 i = c.first; i < c.first + c.count; ++i)
		{
			// Both channels hold i, so their mean scaled to full range is (i + i) / 65536.
			sum += 2.0 * i / 65536.0;
		}
		EXPECT_NEAR(fft.getResult()[0], 2 * sum / 256, 1e-4);
	}
}

TEST_F(FFTTest, ASoundThatIsNotPlayingGivesZero)
{
	const std::vector<float> ones(256, 1.0f);
	// Fills bin 0 with 2, so that the zero expected below must come from analyzeSound().
	fft.analyze(ones.data(), 256, FFTSampleLength::SL256);
	fft.analyzeSound(Sound(), FFTSampleLength::SL256);
	EXPECT_EQ(fft.getResult()[0], 0.0f);
}

TEST_F(FFTTest, APlayingSoundIsReadAroundItsPlayPosition)
{
	// Frame i holds i in both channels, as above; the mixer is moved by hand.
	platform::audio::Mixer::SetManualMode(true, 44100);
	{
		OrvexEngine engine;
		ASSERT_TRUE(OrvexEngine::GetSound()->init());
		platform::audio::Mixer* mixer = platform::audio::Mixer::Active();
		ASSERT_NE(mixer, nullptr);
		Wave wave(4000);
		for (uint32 i = 0; i < wave.lengthSample(); ++i)
		{
			wave[i] = WaveSample{ int16(i), int16(i) };
		}
		const Sound sound(wave);
		ASSERT_TRUE(sound.play());
		// Position + 128 is where the wave is read: the 256 frames up to 2 before it.
		struct Case { uint32 advance; uint32 pos; uint32 first; uint32 count; };
		// advance is relative to the case before, pos is absolute. The window starts at pos + 128
		// - 257: 1000 gives 871, and 3900 gives 3771, which leaves 229 of the 4000 frames.
		const Case cases[] = {
			{ 0, 0, 0, 256 },
			{ 1000, 1000, 871, 256 },
			{ 2900, 3900, 3771, 229 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.pos);
			if (c.advance > 0)
			{
				mixer->render(c.advance);
			}
			// If the position were off, the spectrum check below would compare against the wrong
			// frames, so it is settled first.
			ASSERT_EQ(sound.posSample(), c.pos);
			fft.analyzeSound(sound, FFTSampleLength::SL256);
			double sum = 0;
			for (uint32 i = c.first; i < c.first + c.count; ++i)
			{
				sum += 2.0 * i / 65536.0;
			}
			EXPECT_NEAR(fft.getResult()[0], 2 * sum / 256, 1e-4);
		}
	}
	// The mode is static and outlives the engine, which the block above has already destroyed;
	// left on, it would reach later tests in the same process.
	platform::audio::Mixer::SetManualMode(false);
}
