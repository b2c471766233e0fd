// The TIFF reader of the imaging layer on arbitrary bytes, every frame.
#include <vector>
#include "ImageFuzz.hpp"
#include "engine/image/Imaging.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<orx::imaging::Frame> frames;
	orx::imaging::DecodeTIFF(std::span<const uint8_t>(data, size), 0, uint64_t(1) << 26, size_t(256) << 20, frames);
	for (const orx::imaging::Frame& frame : frames)
	{
		if (frame.bgra.size() != size_t(frame.width) * frame.height * 4)
		{
			std::abort();
		}
		orx::fuzz::Touch(frame.bgra.data(), frame.bgra.size());
	}
	return 0;
}
