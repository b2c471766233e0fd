// CRecorder: microphone recording.
#include "engine/audio/Recorder.hpp"

namespace orx
{
	template <>
	IOrvexRecorder* createComponent<IOrvexRecorder>()
	{
		return new CRecorder();
	}
}
