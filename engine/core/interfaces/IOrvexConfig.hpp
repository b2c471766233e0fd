// IOrvexConfig: the component interface for the configuration file "engine/config.ini".
#pragma once
#include "engine/base/INIReader.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexConfig
	{
	public:
		virtual ~IOrvexConfig() = default;

		virtual bool load() = 0;

		// The parsed configuration; every component that reads a key goes through it.
		virtual const INIReader& getINIReader() const = 0;
	};

	template <>
	IOrvexConfig* createComponent<IOrvexConfig>();
}
