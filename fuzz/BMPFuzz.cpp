// The BMP reader on arbitrary bytes.
#include "ImageFileFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::DecodeAsFile(data, size, "bmp", orx::fuzz::FromReader<orx::decodeBMP>);
	return 0;
}
