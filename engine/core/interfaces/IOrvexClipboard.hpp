// IOrvexClipboard: the component interface for the clipboard.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexClipboard
	{
	public:
		virtual ~IOrvexClipboard() = default;

		virtual void setWindow() = 0;
	};

	template <>
	IOrvexClipboard* createComponent<IOrvexClipboard>();
}
