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
	CMF::~CMF()
	{
		for (Optional<bool>& answer : m_canEncode)
		{
			answer.reset();
		}
	}

	bool CMF::init()
	{
		// FFmpeg is linked in: nothing is loaded at run time.
		m_available = true;
		return true;
	}

	bool CMF::canEncode(const int32 mode)
	{
		if (!m_available || mode < 0 || mode > 2)
		{
			return false;
		}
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
		platform::media::DecodedAudio decoded;
		std::string error;
		if (!platform::media::Decode(platform::text::ToNativePath(path), decoded, error))
		{
			Log(1, Format(u"fail: loadFile \"", path, u"\" (", platform::text::FromUTF8(error), u")"));
			return Wave();
		}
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
		const FilePath temporary = FileSystem::TemporaryFilePath();
		if (temporary.empty())
		{
			return false;
		}
		const FilePath temporaryWave = temporary + u".wav";
		bool result = false;
		if (wave.save(temporaryWave, AudioFormat::WAVE))
		{
			std::string error;
			FileSystem::CreateParentDirectories(outputPath);
			result = platform::media::Transcode(platform::text::ToNativePath(temporaryWave),
				platform::text::ToNativePath(outputPath), mode, quality, error);
			if (!result)
			{
				Log(1, Format(u"encodeToFile に失敗しました。 (", platform::text::FromUTF8(error), u")"));
			}
		}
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
