// The PPM reader on arbitrary bytes.
#include "ImageFileFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::DecodeAsFile(data, size, "ppm", orx::decodePPM);
	return 0;
}
