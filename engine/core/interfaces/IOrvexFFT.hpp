// IOrvexFFT: the component interface for magnitude spectra of 256 to 16384 points.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class Sound;
	class Wave;

	// The number of points as a size index: 1 << (index + 8).
	enum class FFTSampleLength : int32
	{
		SL256 = 0,
		SL512 = 1,
		SL1K = 2,
		SL2K = 3,
		SL4K = 4,
		SL8K = 5,
		SL16K = 6,
	};

	class IOrvexFFT
	{
	public:
		virtual ~IOrvexFFT() = default;

		virtual void init() = 0;

		// The spectrum of exactly N floats; any other count leaves an all-zero result.
		virtual void analyze(const float* samples, uint32 count, FFTSampleLength size) = 0;

		// The N frames that end just before pos (from the start when pos <= N), left + right.
		virtual void analyzeWave(const Wave& wave, uint32 pos, FFTSampleLength size) = 0;

		// The N frames around a playing sound's position; zero when it is not playing.
		virtual void analyzeSound(const Sound& sound, FFTSampleLength size) = 0;

		// result[k] is the magnitude of bin k of the last analysis, for k < N.
		virtual const float* getResult() = 0;
	};

	template <>
	IOrvexFFT* createComponent<IOrvexFFT>();
}
