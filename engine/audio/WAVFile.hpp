// The canonical 44-byte header of the WAV files the engine writes: 16-bit stereo PCM.
#pragma once
#include <array>
#include "engine/base/Optional.hpp"
#include "engine/base/Types.hpp"

namespace orx
{
	using WAVHeader = std::array<uint8, 44>;

	// The most frames whose RIFF size (data bytes + 36) still fits 32 bits.
	inline constexpr uint64 WAVMaxFrames = (0xFFFFFFFFull - 36) / 4;

	// The header for frames frames at samplingRate; none when a RIFF file cannot hold them.
	Optional<WAVHeader> MakeWAVHeader(uint64 frames, uint32 samplingRate);
}
