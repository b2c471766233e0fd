// IOrvexInternet: the component interface for HTTP download and browser launch.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexInternet
	{
	public:
		virtual ~IOrvexInternet() = default;

		virtual void update() = 0;
	};

	template <>
	IOrvexInternet* createComponent<IOrvexInternet>();
}
