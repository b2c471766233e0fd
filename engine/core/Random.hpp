// CRandom: the engine's random generator, seeded differently in every run.
#pragma once
#include "engine/core/interfaces/IOrvexRandom.hpp"

namespace orx
{
	class CRandom final : public IOrvexRandom
	{
	public:
		// Seeds with 5489, then re-seeds from eight words of the system's random source.
		CRandom();

		DefaultRNG& getEngine() override;

	private:
		DefaultRNG m_engine;
	};
}
