// The PNG reader on arbitrary bytes.
#include "ImageFuzz.hpp"
#include "engine/image/LibraryCodecs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orx::fuzz::Check(orx::decodePNGFromMemory(std::span<const uint8_t>(data, size)));
	return 0;
}
