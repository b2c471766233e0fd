// CFFT: FFT.
#include "engine/audio/FFT.hpp"

namespace orx
{
	template <>
	IOrvexFFT* createComponent<IOrvexFFT>()
	{
		return new CFFT();
	}
}
