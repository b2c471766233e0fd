// Compressed audio through FFmpeg: decoding any file libavformat opens into 16-bit stereo, media
// information, and transcoding a file into AAC (MPEG-4), WMA (ASF) or MP3.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orx::platform::media
{
	// Encoding modes.
	inline constexpr std::int32_t ModeAAC = 0;
	inline constexpr std::int32_t ModeWMA = 1;
	inline constexpr std::int32_t ModeMP3 = 2;

	struct DecodedAudio
	{
		// Interleaved left, right. Mono sources have both channels equal; more than two are mixed down.
		std::vector<std::int16_t> frames;
		std::uint32_t sampleRate = 0;
	};

	struct MediaInfo
	{
		std::uint32_t durationSeconds = 0;
		std::uint32_t bitRate = 0;
		std::string title;	// UTF-8
	};

	// Decodes the first audio stream of the file (a native UTF-8 path). On failure error says why.
	bool Decode(const std::string& path, DecodedAudio& out, std::string& error);

	// Duration and bit rate are both needed for a result; the title may be empty.
	std::optional<MediaInfo> ReadInfo(const std::string& path);

	// The encoder and the container of the mode are both available.
	bool CanEncode(std::int32_t mode);

	// Encodes the audio of source into destination. The output is written beside destination and moved
	// onto it only when the whole encode succeeded, so a failure leaves no partial file.
	bool Transcode(const std::string& source, const std::string& destination, std::int32_t mode,
		std::int32_t quality, std::string& error);
}
