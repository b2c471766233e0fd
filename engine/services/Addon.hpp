// CAddon: the application's add-ons by name, each updated once a frame.
#pragma once
#include <unordered_map>
#include "engine/core/interfaces/IOrvexAddon.hpp"

namespace orx
{
	class CAddon final : public IOrvexAddon
	{
	public:
		bool update() override;

		bool registerAddon(const std::shared_ptr<IAddon>& addon) override;

		bool isRegistered(const String& name) const override;

		IAddon* getAddon(const String& name) const override;

	private:
		std::unordered_map<String, std::shared_ptr<IAddon>> m_addons;
	};
}
