// IOrvexRandom: the component interface for the engine's random generator.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexRandom
	{
	public:
		virtual ~IOrvexRandom() = default;

		virtual void getEngine() = 0;
	};

	template <>
	IOrvexRandom* createComponent<IOrvexRandom>();
}
