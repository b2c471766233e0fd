// IOrvexMidi: the component interface for MIDI playback.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexMidi
	{
	public:
		virtual ~IOrvexMidi() = default;

		virtual bool openPort() = 0;
	};

	template <>
	IOrvexMidi* createComponent<IOrvexMidi>();
}
