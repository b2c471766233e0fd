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

		// Draws the on-screen messages into the 2D batch; always is false while waiting for a key.
		virtual void draw(bool always) = 0;
	};

	template <>
	IOrvexScreen* createComponent<IOrvexScreen>();
}
