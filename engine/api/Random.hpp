// The engine's random generator: a 32-bit Mersenne twister with the mt11213b parameters,
// seeded from the system's random source when the engine starts.
#pragma once
#include <cstdint>
#include <random>

namespace orx
{
	using DefaultRNG = std::mersenne_twister_engine<std::uint32_t, 32, 351, 175, 19, 0xccab8ee7u,
		11, 0xffffffffu, 7, 0x31b6ab00u, 15, 0xffe50000u, 17, 1812433253u>;

	// The one generator of the engine; for the main thread only.
	DefaultRNG& GetRandomEngine();
}
