// IOrvexFFT: the component interface for FFT.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexFFT
	{
	public:
		virtual ~IOrvexFFT() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexFFT* createComponent<IOrvexFFT>();
}
