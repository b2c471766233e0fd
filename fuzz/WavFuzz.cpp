// The WAV reader on arbitrary bytes.
#include "AudioFileFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::LoadAsFile(data, size, "wav");
	return 0;
}
