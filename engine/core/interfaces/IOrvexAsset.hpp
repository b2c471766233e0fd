// IOrvexAsset: the component interface for named assets.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexAsset
	{
	public:
		virtual ~IOrvexAsset() = default;

		virtual bool init() = 0;

		// Once per frame: reloads sound and texture files whose write time changed.
		virtual void update() = 0;
	};

	template <>
	IOrvexAsset* createComponent<IOrvexAsset>();
}
