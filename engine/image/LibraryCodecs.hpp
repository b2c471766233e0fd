// The library-backed readers over bytes in memory, beside the file readers declared with the other
// formats; they serve the fuzz harnesses and callers that hold a file's bytes already.
#pragma once
#include <span>
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	Image decodePNGFromMemory(std::span<const uint8> bytes);

	Image decodeJPEGFromMemory(std::span<const uint8> bytes);

	Image decodeJPEG2000FromMemory(std::span<const uint8> bytes);

	Image decodeWebPFromMemory(std::span<const uint8> bytes);
}
