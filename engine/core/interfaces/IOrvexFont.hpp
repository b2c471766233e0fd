// IOrvexFont: the component interface for fonts and text.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexFont
	{
	public:
		virtual ~IOrvexFont() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexFont* createComponent<IOrvexFont>();
}
