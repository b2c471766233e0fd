// IOrvexInput: the component interface for keyboard, mouse, pads, joysticks and pen tablets.
#pragma once
#include "engine/base/Types.hpp"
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

		// Window procedure, primary thread: one typed UTF-16 unit.
		virtual void appendCharacter(char16_t character) = 0;

		// Window procedure: one wheel step (+1 or -1); returns the new accumulated value.
		virtual int32 addWheel(int32 step) = 0;

		virtual int32 addWheelH(int32 step) = 0;

		// Window procedure: a device was added or removed.
		virtual void notifyDeviceChange() = 0;
	};

	template <>
	IOrvexInput* createComponent<IOrvexInput>();
}
