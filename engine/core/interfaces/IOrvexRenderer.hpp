// IOrvexRenderer: the component interface for renderer states.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexRenderer
	{
	public:
		virtual ~IOrvexRenderer() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexRenderer* createComponent<IOrvexRenderer>();
}
