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

	enum class DecodeResult
	{
		Decoded,
		// The file could not be opened as media (missing, unreadable, or of no format FFmpeg knows).
		NotOpened,
		// It opened, but has no audio stream that decodes, or decoding failed.
		Failed,
		// It decoded to no audio at all.
		Empty,
	};

	// Decodes the first audio stream of the file (a native UTF-8 path). Unless decoded, error says why
	// and out is empty.
	DecodeResult Decode(const std::string& path, DecodedAudio& out, std::string& error);

	// Duration and bit rate are both needed for a result; the title may be empty.
	std::optional<MediaInfo> ReadInfo(const std::string& path);

	// The encoder and the container of the mode are both available.
	bool CanEncode(std::int32_t mode);

	// Where a transcode stopped, in the order the steps run.
	enum class TranscodeStep
	{
		None,
		// The source: its demuxer could not be made, the file not opened, or no audio decoder set up.
		SourceContext,
		SourceFile,
		SourceAudio,
		// The mode's encoder is not there.
		NoEncoder,
		// The encoder refused its settings (an AAC quality outside 0..2 among them).
		AudioOutput,
		// The mode has no container (modes outside 0..2), or the container could not be made.
		Container,
		// An empty output path.
		OutputPath,
		// The output could not be set up or opened.
		Output,
		// Reading, encoding, writing or moving the output into place failed.
		Session,
	};

	struct TranscodeFailure
	{
		TranscodeStep step = TranscodeStep::None;
		std::string reason;
	};

	// Encodes the audio of source into destination with the encoder of the mode (0 AAC, 1 WMA, any
	// other MP3) in the container of the mode (0 MPEG-4, 1 ASF, 2 MP3, no other). The output is written
	// beside destination and moved onto it only when the whole encode succeeded, so a failure leaves no
	// partial file; failure then tells where and why it stopped.
	bool Transcode(const std::string& source, const std::string& destination, std::int32_t mode,
		std::int32_t quality, TranscodeFailure& failure);

	namespace testing
	{
		// Makes every transcode fail at that step (None: as they come) for the steps no file can bring about.
		void FailTranscodeAt(TranscodeStep step);
	}
}
