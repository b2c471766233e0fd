// The JPEG2000 reader on arbitrary bytes.
#include "ImageFuzz.hpp"
#include "engine/image/LibraryCodecs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::Check(orx::decodeJPEG2000FromMemory(std::span<const uint8_t>(data, size)));
	return 0;
}
