// CConfig: the configuration file "engine/config.ini".
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexConfig.hpp"

namespace orx
{
	class CConfig final : public IOrvexConfig
	{
	public:
		bool load() override { return true; }

		const INIReader& getINIReader() const override { return m_reader; }

	private:
		INIReader m_reader;
	};
}
