// CAsset: named assets.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexAsset.hpp"

namespace orx
{
	class CAsset final : public IOrvexAsset
	{
	public:
		bool init() override { return true; }

		void update() override {}
	};
}
