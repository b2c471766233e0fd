// CD3D11Scene: the 3D scene.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexScene.hpp"

namespace orx
{
	class CD3D11Scene final : public IOrvexScene
	{
	public:
		bool init() override { return true; }
	};
}
