// IOrvexSound: the component interface for sound playback.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexSound
	{
	public:
		virtual ~IOrvexSound() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexSound* createComponent<IOrvexSound>();
}
