// CMF: the media layer (FFmpeg) in the place of the system media framework.
#include "engine/audio/MF.hpp"
#include <cstring>
#include "engine/api/Log.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/Format.hpp"
#include "engine/platform/media/Media.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		// What FFmpeg said, for the debug output level only.
		void LogReason(const FilePath& path, const std::string& reason)
		{
			// The media layer does not give a reason for every failure, so an empty one adds no
			// line.
			if (!reason.empty())
			{
				Log(6, Format(u"IOrvexMF: ファイル\"", path, u"\" (", platform::text::FromUTF8(reason), u")"));
			}
		}

		// The lines of the step that failed: within a step, the failing part and each after it log, then
		// the step itself.
		void LogTranscodeFailure(const platform::media::TranscodeStep step, const int32 mode)
		{
			using platform::media::TranscodeStep;
			// Cases fall together where the steps share their closing lines; the texts keep the
			// names of the system framework's calls although FFmpeg does the work.
			switch (step)
			{
			case TranscodeStep::SourceContext:
			case TranscodeStep::SourceFile:
			case TranscodeStep::SourceAudio:
				// Only this first line depends on which of the three steps failed. SourceFile, for
				// instance, logs CreateObjectFromURL() and then the two lines below, as
				// SourceAudio does after QueryInterface().
				Log(1, step == TranscodeStep::SourceContext ? u"Failed: MFCreateSourceResolver()"
					: step == TranscodeStep::SourceFile ? u"Failed: CreateObjectFromURL()" : u"Failed: QueryInterface()");
				Log(1, u"Failed: CreateMediaSource()");
				Log(1, u"OpenFile に失敗しました。");
				return;
			case TranscodeStep::NoEncoder:
				// AAC's output is made by hand; WMA's and MP3's are looked for among the encoders first.
				if (mode != 0)
				{
					// Mode 1 logs these six parts with " WMA" appended and any other nonzero mode
					// with " MP3", before the closing line; mode 0 logs the closing line alone.
					for (const char16_t* part : { u"MFTranscodeGetAudioOutputAvailableTypes()", u"GetElementCount()",
							 u"GetElement()", u"QueryInterface()", u"MFCreateAttributes()", u"CopyAllItems()" })
					{
						Log(1, String(u"Failed: ") + part + (mode == 1 ? u" WMA" : u" MP3"));
					}
				}
				Log(1, u"configureAudioOutput に失敗しました。");
				return;
			case TranscodeStep::AudioOutput:
				Log(1, u"configureAudioOutput に失敗しました。");
				return;
			case TranscodeStep::Container:
				// The container type is the mode's: a mode without one fails on setting it.
				Log(1, u"Failed: SetGUID()");
				Log(1, u"Failed: SetUINT32()");
				Log(1, u"configureContainer に失敗しました。");
				return;
			case TranscodeStep::Output:
				Log(1, u"Failed: MFCreateTranscodeTopology()");
				Log(1, u"Failed: SetTopology()");
				Log(1, u"encodeToFile に失敗しました。");
				return;
			case TranscodeStep::OutputPath:
			case TranscodeStep::Session:
			case TranscodeStep::None:
			default:
				Log(1, u"encodeToFile に失敗しました。");
				return;
			}
		}
	}

	CMF::~CMF()
	{
		for (Optional<bool>& answer : m_canEncode)
		{
			answer.reset();
		}
	}

	// Sets the flag that the other methods test first: until this has run, canEncode() and
	// encode() give false, getAudioInfo() none and decode() an empty Wave.
	bool CMF::init()
	{
		// FFmpeg is linked in: nothing is loaded at run time.
		m_available = true;
		return true;
	}

	bool CMF::canEncode(const int32 mode)
	{
		// The range test also guards the index into m_canEncode, which has three entries for modes
		// 0 to 2.
		if (!m_available || mode < 0 || mode > 2)
		{
			return false;
		}
		// An empty entry means the mode has not been asked about yet. A false answer is kept just
		// like a true one, so the media layer is asked once per mode.
		if (!m_canEncode[mode])
		{
			m_canEncode[mode] = platform::media::CanEncode(mode);
		}
		return *m_canEncode[mode];
	}

	Optional<AudioInfo> CMF::getAudioInfo(const FilePath& path)
	{
		if (!m_available || path.empty())
		{
			return none;
		}
		const auto info = platform::media::ReadInfo(platform::text::ToNativePath(path));
		if (!info)
		{
			return none;
		}
		return AudioInfo{ info->durationSeconds, info->bitRate, platform::text::FromUTF8(info->title) };
	}

	Wave CMF::decode(const FilePath& path)
	{
		if (!m_available)
		{
			return Wave();
		}
		// Filled by Decode() through its reference parameters; the samples are used only when the
		// result is Decoded.
		platform::media::DecodedAudio decoded;
		std::string error;
		switch (platform::media::Decode(platform::text::ToNativePath(path), decoded, error))
		{
		case platform::media::DecodeResult::Decoded:
			break;
		case platform::media::DecodeResult::NotOpened:
			Log(1, u"fail: MFCreateSourceReaderFromURL");
			LogReason(path, error);
			return Wave();
		case platform::media::DecodeResult::Failed:
			Log(1, u"fail: loadFile");
			LogReason(path, error);
			return Wave();
		// Logs no level 1 line, unlike the two failures above: just the reason, if there is one.
		case platform::media::DecodeResult::Empty:
		default:
			LogReason(path, error);
			return Wave();
		}
		// The samples are interleaved in pairs, so 96000 of them make a Wave of 48000 frames. The
		// copy takes its byte count from the Wave and therefore relies on both having the same
		// frame layout.
		Wave wave(decoded.frames.size() / 2, decoded.sampleRate);
		std::memcpy(static_cast<void*>(wave.data()), decoded.frames.data(), wave.sizeBytes());
		return wave;
	}

	bool CMF::encode(const FilePath& outputPath, const Wave& wave, const int32 mode, const int32 quality)
	{
		if (!m_available)
		{
			return false;
		}
		// The transcoder reads a file and not memory, so the Wave goes through a temporary one. An
		// empty path means that no name was obtained, and nothing has been created yet.
		const FilePath temporary = FileSystem::TemporaryFilePath();
		if (temporary.empty())
		{
			return false;
		}
		const FilePath temporaryWave = temporary + u".wav";
		bool result = false;
		// A failed save leaves result false and goes straight to the removal below, without a log
		// line from here.
		if (wave.save(temporaryWave, AudioFormat::WAVE))
		{
			platform::media::TranscodeFailure failure;
			FileSystem::CreateParentDirectories(outputPath);
			result = platform::media::Transcode(platform::text::ToNativePath(temporaryWave),
				platform::text::ToNativePath(outputPath), mode, quality, failure);
			if (!result)
			{
				LogTranscodeFailure(failure.step, mode);
				LogReason(outputPath, failure.reason);
			}
		}
		// Reached after success and failure alike, so neither the WAVE file nor the name it was
		// derived from stays behind.
		FileSystem::Remove(temporaryWave);
		FileSystem::Remove(temporary);
		return result;
	}

	template <>
	IOrvexMF* createComponent<IOrvexMF>()
	{
		return new CMF();
	}
}
