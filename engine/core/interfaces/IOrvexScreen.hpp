// IOrvexScreen: the component interface for on-screen messages.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexScreen
	{
	public:
		virtual ~IOrvexScreen() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexScreen* createComponent<IOrvexScreen>();
}
