// The Ogg Vorbis reader on arbitrary bytes (inputs that start with "Ogg" reach it).
#include "AudioFileFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::LoadAsFile(data, size, "ogg");
	return 0;
}
