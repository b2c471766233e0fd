// IOrvexGDIPlus: the component interface for GIF and TIFF files.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexGDIPlus
	{
	public:
		virtual ~IOrvexGDIPlus() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexGDIPlus* createComponent<IOrvexGDIPlus>();
}
