// Wave: constructors and the sample-buffer members.
#include "engine/audio/Wave.hpp"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace orx
{
	// Fills, resets and sizes the stereo buffer; each path that takes a sampling rate goes through
	// the clamp in setSamplingRate().
	Wave::Wave(const size_t count)
		: m_samples(count)
	{
	}

	Wave::Wave(const size_t count, const uint32 samplingRate)
		: m_samples(count)
	{
		setSamplingRate(samplingRate);
	}

	Wave::Wave(const size_t count, const uint32 samplingRate, const double frequency)
		: m_samples(count)
	{
		setSamplingRate(samplingRate);
		// Uses the clamped rate, so it must follow setSamplingRate(). At 44100 and 440 Hz the step
		// is about 0.0627 radians; frame 25 lies just before the crest and truncates to 32766.
		const double step = (1.0 / m_samplingRate) * frequency * std::numbers::pi * 2.0;
		for (size_t i = 0; i < count; ++i)
		{
			const int16 value = static_cast<int16>(std::trunc(std::sin(step * static_cast<double>(i)) * 32767.0));
			m_samples[i] = WaveSample{ value, value };
		}
	}

	Wave::Wave(const FilePath& path)
		: Wave(load(path))
	{
	}

	void Wave::setSamplingRate(const uint32 samplingRate)
	{
		m_samplingRate = std::clamp(samplingRate, MinSamplingRate, MaxSamplingRate);
	}

	void Wave::fillZero()
	{
		std::fill(m_samples.begin(), m_samples.end(), WaveSample{});
	}

	void Wave::clear()
	{
		m_samples.clear();
		m_samplingRate = DefaultSamplingRate;
	}
}
