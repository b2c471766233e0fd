// The engine's FFT (2|X[k]|/N of N real samples) against FFTW 3 in single precision, both giving
// the same N magnitudes: FFTW's complex transform of the same input, and its real-input transform
// (half the spectrum, the other half mirrored). Rounds interleave the three; the medians and the
// ratios are printed per size, with the load average before and after (the machine may be
// shared). Run: bench_FFTBench [rounds]
#include <fftw3.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>
#include "engine/audio/FFT.hpp"

namespace
{
	using Clock = std::chrono::steady_clock;

	void PrintLoad(const char* when)
	{
		double load[3] = {};
		if (getloadavg(load, 3) == 3)
		{
			std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
		}
	}

	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		const std::size_t n = values.size();
		return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
	}

	// Nanoseconds per call of f over enough calls for about 20 ms.
	template <class F>
	double TimePerCall(F&& f, const int calls)
	{
		const auto begin = Clock::now();
		for (int i = 0; i < calls; ++i)
		{
			f();
		}
		return std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / calls;
	}

	struct Size
	{
		orx::FFTSampleLength length;
		int points;
	};
}

int main(int argc, char** argv)
{
	const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
	const Size sizes[] = {
		{ orx::FFTSampleLength::SL256, 256 }, { orx::FFTSampleLength::SL512, 512 }, { orx::FFTSampleLength::SL1K, 1024 },
		{ orx::FFTSampleLength::SL2K, 2048 }, { orx::FFTSampleLength::SL4K, 4096 }, { orx::FFTSampleLength::SL8K, 8192 },
		{ orx::FFTSampleLength::SL16K, 16384 },
	};

	orx::CFFT fft;
	fft.init();
	std::mt19937 random(7);
	std::uniform_real_distribution<float> sample(-1.0f, 1.0f);

	std::vector<double> medians; // the engine's, per size
	PrintLoad("before");
	std::printf("%8s %12s %12s %12s %10s %10s\n", "points", "Orvex ns", "FFTW c2c ns", "FFTW r2c ns", "Orvex/c2c", "Orvex/r2c");
	for (const Size& size : sizes)
	{
		const int n = size.points;
		std::vector<float> input(n);
		for (float& v : input)
		{
			v = sample(random);
		}
		std::vector<float> magnitudes(n);
		const float scale = 2.0f / float(n);

		fftwf_complex* complexIn = fftwf_alloc_complex(n);
		fftwf_complex* complexOut = fftwf_alloc_complex(n);
		float* realIn = fftwf_alloc_real(n);
		fftwf_complex* halfOut = fftwf_alloc_complex(n / 2 + 1);
		const fftwf_plan c2c = fftwf_plan_dft_1d(n, complexIn, complexOut, FFTW_FORWARD, FFTW_MEASURE);
		const fftwf_plan r2c = fftwf_plan_dft_r2c_1d(n, realIn, halfOut, FFTW_MEASURE);

		const auto orvex = [&] {
			fft.analyze(input.data(), static_cast<uint32_t>(n), size.length);
		};
		const auto fftwComplex = [&] {
			for (int i = 0; i < n; ++i)
			{
				complexIn[i][0] = input[i];
				complexIn[i][1] = 0.0f;
			}
			fftwf_execute(c2c);
			for (int k = 0; k < n; ++k)
			{
				magnitudes[k] = scale * std::sqrt(complexOut[k][0] * complexOut[k][0] + complexOut[k][1] * complexOut[k][1]);
			}
		};
		const auto fftwReal = [&] {
			std::copy(input.begin(), input.end(), realIn);
			fftwf_execute(r2c);
			for (int k = 0; k <= n / 2; ++k)
			{
				magnitudes[k] = scale * std::sqrt(halfOut[k][0] * halfOut[k][0] + halfOut[k][1] * halfOut[k][1]);
			}
			for (int k = n / 2 + 1; k < n; ++k)
			{
				magnitudes[k] = magnitudes[n - k];
			}
		};

		// The same spectrum from all three, or the comparison means nothing.
		orvex();
		for (const auto& other : { std::function<void()>(fftwComplex), std::function<void()>(fftwReal) })
		{
			other();
			double worst = 0;
			for (int k = 0; k < n; ++k)
			{
				worst = std::max(worst, double(std::abs(fft.getResult()[k] - magnitudes[k])));
			}
			if (worst > 1e-4)
			{
				std::printf("%8d the spectra differ by %g\n", n, worst);
				return 1;
			}
		}

		const int calls = std::max(20, 4000000 / (n * 8));
		std::vector<double> ours, complexTimes, realTimes;
		for (int r = 0; r < rounds; ++r)
		{
			ours.push_back(TimePerCall(orvex, calls));
			complexTimes.push_back(TimePerCall(fftwComplex, calls));
			realTimes.push_back(TimePerCall(fftwReal, calls));
		}
		const double o = Median(ours), c = Median(complexTimes), h = Median(realTimes);
		medians.push_back(o);
		std::printf("%8d %12.0f %12.0f %12.0f %10.2f %10.2f\n", n, o, c, h, o / c, o / h);

		fftwf_destroy_plan(c2c);
		fftwf_destroy_plan(r2c);
		fftwf_free(complexIn);
		fftwf_free(complexOut);
		fftwf_free(realIn);
		fftwf_free(halfOut);
	}
	bool rising = true;
	for (std::size_t i = 1; i < medians.size(); ++i)
	{
		rising = rising && medians[i - 1] < medians[i];
	}
	std::printf("each size faster than the next larger one: %s\n", rising ? "yes" : "no");
	PrintLoad("after");
	return 0;
}
