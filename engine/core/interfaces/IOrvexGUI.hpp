// IOrvexGUI: the component interface for GUI windows and widgets.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexGUI
	{
	public:
		virtual ~IOrvexGUI() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexGUI* createComponent<IOrvexGUI>();
}
