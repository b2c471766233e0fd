// IOrvexConfig: the component interface for the configuration file "engine/config.ini".
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexConfig
	{
	public:
		virtual ~IOrvexConfig() = default;

		virtual bool load() = 0;
	};

	template <>
	IOrvexConfig* createComponent<IOrvexConfig>();
}
