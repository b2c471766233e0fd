// IOrvexGraphics: the component interface for the GPU device and the frame.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexGraphics
	{
	public:
		virtual ~IOrvexGraphics() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexGraphics* createComponent<IOrvexGraphics>();
}
