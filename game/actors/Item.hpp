// CItem: the flickering box that gives the player its rainbow mode.
#pragma once
#include "game/actors/Object.hpp"

namespace hue
{
	class CItem : public Object
	{
	public:
		explicit CItem(const Float3& position);

		void update() override;

		void draw() override;

		orx::ColorF m_colour;
		orx::int32 m_colourTick = 0;
		bool m_picked = false;
	};
}
