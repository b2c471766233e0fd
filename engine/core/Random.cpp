// CRandom: the engine's random generator, seeded differently in every run.
#include "engine/core/Random.hpp"
#include <array>
#include "engine/base/Types.hpp"
#include "engine/platform/random/SystemRandom.hpp"

namespace orx
{
	// Seeds the one generator on construction from eight system words, falling back to
	// std::random_device when that source fails, then hands it out by reference, so each caller's
	// draws advance the same shared state.
	template <>
	IOrvexRandom* createComponent<IOrvexRandom>()
	{
		return new CRandom();
	}

	CRandom::CRandom()
		: m_engine(5489u)
	{
		std::array<uint32, 8> words{};
		if (!platform::random::SystemRandomWords(words.data(), words.size()))
		{
			std::random_device device;
			for (uint32& word : words)
			{
				word = device();
			}
		}
		std::seed_seq sequence(words.begin(), words.end());
		m_engine.seed(sequence);
	}

	DefaultRNG& CRandom::getEngine()
	{
		return m_engine;
	}
}
