// Wave: the engine's 16-bit stereo sample buffer, and AudioFormat, the audio file codes.
#pragma once
#include <vector>
#include "engine/base/LargeAllocator.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"

namespace orx
{
	// One stereo frame as 16-bit stereo PCM lays it out.
	struct WaveSample
	{
		int16 left = 0;
		int16 right = 0;
	};

	static_assert(sizeof(WaveSample) == 4);

	enum class AudioFormat : int32
	{
		Unknown = 0,
		WAVE = 1,
		OGG = 2,
		MP3 = 3,
		AAC = 4,
		WMA = 5,
	};

	class Wave
	{
	public:
		static constexpr uint32 DefaultSamplingRate = 44100;
		static constexpr uint32 MinSamplingRate = 4000;
		static constexpr uint32 MaxSamplingRate = 192000;

		Wave() = default;

		// count silent frames at 44100 Hz.
		explicit Wave(size_t count);

		// count silent frames; the rate is clamped.
		Wave(size_t count, uint32 samplingRate);

		// A sine tone of frequency Hz in both channels.
		Wave(size_t count, uint32 samplingRate, double frequency);

		explicit Wave(const FilePath& path);

		uint32 lengthSample() const { return static_cast<uint32>(m_samples.size()); }

		uint64 sizeBytes() const { return m_samples.size() * sizeof(WaveSample); }

		uint32 samplingRate() const { return m_samplingRate; }

		void setSamplingRate(uint32 samplingRate);

		WaveSample* data() { return m_samples.data(); }

		const WaveSample* data() const { return m_samples.data(); }

		// Frames added are silent.
		void resize(size_t count) { m_samples.resize(count); }

		void fillZero();

		// No samples (the storage is kept), rate 44100.
		void clear();

		explicit operator bool() const { return !m_samples.empty(); }

		WaveSample& operator[](size_t index) { return m_samples[index]; }

		const WaveSample& operator[](size_t index) const { return m_samples[index]; }

		// Unknown takes the format from the path's extension; an unknown extension writes WAV.
		bool save(const FilePath& path, AudioFormat format = AudioFormat::Unknown) const;

		// An empty Wave on every failure.
		static Wave load(const FilePath& path);

	private:
		// A few minutes of sound are tens of megabytes.
		std::vector<WaveSample, LargeAllocator<WaveSample>> m_samples;
		uint32 m_samplingRate = DefaultSamplingRate;
	};
}
