// IOrvexConfig: the component interface for the configuration file "engine/config.ini".
#pragma once
#include "engine/base/INIReader.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexConfig
	{
	public:
		// Releases the reader.
		virtual ~IOrvexConfig() = default;

		// Reads the file once, writing the default one first when there is none; false when it
		// cannot be read.
		virtual bool load() = 0;

		// The parsed file; keys are "Section.key", as in "Window.iWidth".
		virtual const INIReader& getINIReader() const = 0;
	};

	template <>
	IOrvexConfig* createComponent<IOrvexConfig>();
}
