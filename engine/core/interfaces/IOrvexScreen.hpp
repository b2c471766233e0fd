// IOrvexScreen: the component interface for on-screen messages.
#pragma once
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexScreen
	{
	public:
		virtual ~IOrvexScreen() = default;

		virtual bool init() = 0;

		virtual void print(const String& text) = 0;

		virtual void println(const String& text) = 0;

		// Draws the lines into the 2D batch when they changed since the last draw, or in any case when
		// always is set (it is false while waiting for a key).
		virtual void draw(bool always) = 0;

		virtual void clear() = 0;
	};

	template <>
	IOrvexScreen* createComponent<IOrvexScreen>();
}
