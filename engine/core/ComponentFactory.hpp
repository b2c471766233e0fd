// The factory family: one specialisation per component interface, defined beside its implementation.
// Only the registry constructor calls them.
#pragma once

namespace orx
{
	template <class Interface>
	Interface* createComponent();
}
