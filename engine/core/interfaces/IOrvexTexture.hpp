// IOrvexTexture: the component interface for textures.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexTexture
	{
	public:
		virtual ~IOrvexTexture() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexTexture* createComponent<IOrvexTexture>();
}
