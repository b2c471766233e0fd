// Interleaved 16-bit frames of one or two channels widened to stereo.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orx::platform::audio
{
	// Writes count stereo frames (4 bytes each) to out; a mono sample goes to both sides.
	inline void CopyAsStereo16(void* out, const std::int16_t* samples, const std::size_t count, const bool mono)
	{
		if (count == 0)
		{
			return;
		}
		if (!mono)
		{
			std::memcpy(out, samples, count * 4);
			return;
		}
		auto* bytes = static_cast<unsigned char*>(out);
		for (std::size_t i = 0; i < count; ++i)
		{
			const std::int16_t pair[2] = { samples[i], samples[i] };
			std::memcpy(bytes + i * 4, pair, 4);
		}
	}

	// Widens count mono samples at the start of frames to count stereo frames in the same memory,
	// which must hold count * 4 bytes; from the last frame back, so no sample is overwritten
	// before it is read.
	inline void WidenMonoInPlace(void* frames, const std::size_t count)
	{
		auto* bytes = static_cast<unsigned char*>(frames);
		for (std::size_t i = count; i-- > 0;)
		{
			std::int16_t sample;
			std::memcpy(&sample, bytes + i * 2, 2);
			const std::int16_t pair[2] = { sample, sample };
			std::memcpy(bytes + i * 4, pair, 4);
		}
	}
}
