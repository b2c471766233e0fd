// CMP3: the MP3 decoder library.
#include "engine/audio/MP3.hpp"

namespace orx
{
	template <>
	IOrvexMP3* createComponent<IOrvexMP3>()
	{
		return new CMP3();
	}
}
