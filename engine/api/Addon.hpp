// IAddon: the base of an application's add-on, run once a frame by System::Update.
#pragma once
#include "engine/base/String.hpp"

namespace orx
{
	class IAddon
	{
	public:
		virtual ~IAddon() = default;

		// The name it is registered under.
		virtual String name() const = 0;

		// False reports a failure and ends the frame loop.
		virtual bool update() = 0;
	};
}
