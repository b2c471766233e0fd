// IOrvexInput: the component interface for keyboard, mouse, pads, joysticks and pen tablets.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexInput
	{
	public:
		virtual ~IOrvexInput() = default;

		virtual bool init() = 0;

		// Once per frame, last of the frame services: takes the new key, mouse and pad states.
		virtual void update() = 0;
	};

	template <>
	IOrvexInput* createComponent<IOrvexInput>();
}
