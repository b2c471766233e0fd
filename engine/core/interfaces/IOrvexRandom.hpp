// IOrvexRandom: the component interface for the engine's random generator.
#pragma once
#include "engine/api/Random.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexRandom
	{
	public:
		virtual ~IOrvexRandom() = default;

		virtual DefaultRNG& getEngine() = 0;
	};

	template <>
	IOrvexRandom* createComponent<IOrvexRandom>();
}
