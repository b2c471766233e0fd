// IOrvexAddon: the component interface for add-ons.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexAddon
	{
	public:
		virtual ~IOrvexAddon() = default;

		// Once per frame; false ends the frame loop.
		virtual bool update() = 0;
	};

	template <>
	IOrvexAddon* createComponent<IOrvexAddon>();
}
