// CSoundXAudio2: sound playback.
#include "engine/audio/Sound.hpp"

namespace orx
{
	template <>
	IOrvexSound* createComponent<IOrvexSound>()
	{
		return new CSoundXAudio2();
	}
}
