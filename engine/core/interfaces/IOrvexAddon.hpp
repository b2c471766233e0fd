// IOrvexAddon: the component interface for add-ons.
#pragma once
#include <memory>
#include "engine/api/Addon.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexAddon
	{
	public:
		virtual ~IOrvexAddon() = default;

		// Once per frame; false ends the frame loop.
		virtual bool update() = 0;

		// Null is refused; a name already registered keeps its earlier add-on.
		virtual bool registerAddon(const std::shared_ptr<IAddon>& addon) = 0;

		virtual bool isRegistered(const String& name) const = 0;

		// Valid while the component owns the add-on; null for an unknown name.
		virtual IAddon* getAddon(const String& name) const = 0;
	};

	template <>
	IOrvexAddon* createComponent<IOrvexAddon>();
}
