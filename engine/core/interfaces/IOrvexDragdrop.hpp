// IOrvexDragdrop: the component interface for dropped files.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexDragdrop
	{
	public:
		virtual ~IOrvexDragdrop() = default;

		virtual void setWindow() = 0;
	};

	template <>
	IOrvexDragdrop* createComponent<IOrvexDragdrop>();
}
