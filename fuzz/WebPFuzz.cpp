// The WebP reader on arbitrary bytes.
#include "ImageFuzz.hpp"
#include "engine/image/LibraryCodecs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::Check(orx::decodeWebPFromMemory(std::span<const uint8_t>(data, size)));
	return 0;
}
