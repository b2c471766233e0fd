// CRandom: the engine's random generator.
#include "engine/core/Random.hpp"

namespace orx
{
	template <>
	IOrvexRandom* createComponent<IOrvexRandom>()
	{
		return new CRandom();
	}
}
