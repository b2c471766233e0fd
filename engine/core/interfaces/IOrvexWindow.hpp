// IOrvexWindow: the component interface for the main window.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexWindow
	{
	public:
		virtual ~IOrvexWindow() = default;

		virtual bool create() = 0;
	};

	template <>
	IOrvexWindow* createComponent<IOrvexWindow>();
}
