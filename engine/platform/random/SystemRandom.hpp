// The operating system's cryptographic random source.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orx::platform::random
{
	// Fills count words from getrandom(); false when the source could not give them all.
	bool SystemRandomWords(std::uint32_t* words, std::size_t count);
}
