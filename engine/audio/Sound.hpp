// CSoundXAudio2: sound playback.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexSound.hpp"

namespace orx
{
	class CSoundXAudio2 final : public IOrvexSound
	{
	public:
		bool init() override { return true; }
	};
}
