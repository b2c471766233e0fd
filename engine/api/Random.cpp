// The engine's random generator: forwards to the Random component.
#include "engine/api/Random.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	DefaultRNG& GetRandomEngine()
	{
		return OrvexEngine::GetRandom()->getEngine();
	}
}
