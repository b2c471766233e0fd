// CBlock: the unbreakable block of a map.
#pragma once
#include "game/actors/Object.hpp"

namespace hue
{
	class CBlock : public Object
	{
	public:
		explicit CBlock(const Float3& position);

		void draw() override;
	};
}
