// IOrvexSprite: the component interface for the 2D batch and shapes.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexSprite
	{
	public:
		virtual ~IOrvexSprite() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexSprite* createComponent<IOrvexSprite>();
}
