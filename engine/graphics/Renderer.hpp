// CD3D11Renderer: renderer states.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexRenderer.hpp"

namespace orx
{
	class CD3D11Renderer final : public IOrvexRenderer
	{
	public:
		bool init() override { return true; }
	};
}
