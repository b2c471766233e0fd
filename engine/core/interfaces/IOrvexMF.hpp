// IOrvexMF: the component interface for media decoding and encoding.
#pragma once
#include "engine/audio/Wave.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	struct AudioInfo
	{
		uint32 duration = 0;	// whole seconds
		uint32 bitRate = 0;	// bits per second
		String title;
	};

	class IOrvexMF
	{
	public:
		virtual ~IOrvexMF() = default;

		virtual bool init() = 0;

		virtual bool isReady() const = 0;

		// mode 0 AAC (MPEG-4), 1 WMA (ASF), 2 MP3.
		virtual bool canEncode(int32 mode) = 0;

		virtual Optional<AudioInfo> getAudioInfo(const FilePath& path) = 0;

		virtual Wave decode(const FilePath& path) = 0;

		virtual bool encode(const FilePath& outputPath, const Wave& wave, int32 mode, int32 quality) = 0;
	};

	template <>
	IOrvexMF* createComponent<IOrvexMF>();
}
