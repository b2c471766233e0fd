// The DDS reader on arbitrary bytes.
#include "ImageFileFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::DecodeAsFile(data, size, "dds", orx::fuzz::FromReader<orx::ddsIO::load>);
	return 0;
}
