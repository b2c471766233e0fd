// CRandom: the engine's random generator.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexRandom.hpp"

namespace orx
{
	class CRandom final : public IOrvexRandom
	{
	public:
		void getEngine() override {}
	};
}
