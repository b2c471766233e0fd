// CMF: media decoding and encoding.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexMF.hpp"

namespace orx
{
	class CMF final : public IOrvexMF
	{
	public:
		bool init() override { return true; }
	};
}
