// CMF: decoding AAC, WMA and other media into Waves, media information, and encoding Waves to
// AAC, WMA and MP3 through the media layer.
#pragma once
#include "engine/core/interfaces/IOrvexMF.hpp"

namespace orx
{
	class CMF final : public IOrvexMF
	{
	public:
		~CMF() override;

		bool init() override;

		bool isReady() const override { return true; }

		bool canEncode(int32 mode) override;

		Optional<AudioInfo> getAudioInfo(const FilePath& path) override;

		Wave decode(const FilePath& path) override;

		bool encode(const FilePath& outputPath, const Wave& wave, int32 mode, int32 quality) override;

	private:
		bool m_available = false;
		Optional<bool> m_canEncode[3];
	};
}
