// CFFT: FFT.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexFFT.hpp"

namespace orx
{
	class CFFT final : public IOrvexFFT
	{
	public:
		bool init() override { return true; }
	};
}
