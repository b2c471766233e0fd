// CAddon: registration and the per-frame update of add-ons.
#include "engine/services/Addon.hpp"
#include <utility>
#include <vector>
#include "engine/api/Log.hpp"

namespace orx
{
	template <>
	IOrvexAddon* createComponent<IOrvexAddon>()
	{
		return new CAddon();
	}

	bool CAddon::update()
	{
		// An add-on may register others while it updates: those wait for the next frame.
		const std::vector<std::pair<String, std::shared_ptr<IAddon>>> addons(m_addons.begin(), m_addons.end());
		for (const auto& [name, addon] : addons)
		{
			if (!addon->update())
			{
				LogOnce(1, 0, u"アドオン: " + name + u" の処理に失敗しました。");
				return false;
			}
		}
		return true;
	}

	bool CAddon::registerAddon(const std::shared_ptr<IAddon>& addon)
	{
		if (!addon)
		{
			return false;
		}
		m_addons.emplace(addon->name(), addon);
		return true;
	}

	bool CAddon::isRegistered(const String& name) const
	{
		return m_addons.find(name) != m_addons.end();
	}

	IAddon* CAddon::getAddon(const String& name) const
	{
		const auto it = m_addons.find(name);
		return it == m_addons.end() ? nullptr : it->second.get();
	}
}
