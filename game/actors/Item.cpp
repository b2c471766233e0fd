// CItem: changes colour every 30 frames; once picked it plays "Get" and is dropped.
#include "game/actors/Item.hpp"
#include "game/GameAssets.hpp"

namespace hue
{
	CItem::CItem(const Float3& position)
	{
		m_position = position;
		m_size = { 50, 50, 50 };
		m_state = 1;
		m_colour = RandomColour(3);
	}

	void CItem::update()
	{
		m_colourTick += 1;
		if (m_colourTick >= 30)
		{
			m_colourTick = 0;
			m_colour = RandomColour(3);
		}
		// The state is set to 0 from outside when the item is taken. m_picked makes the sound play
		// once, and the item is marked dead in the same update.
		if (m_state == 0 && !m_picked)
		{
			orx::SoundAsset(Assets::Get).playMulti(1.0);
			m_picked = true;
		}
		if (m_picked)
		{
			m_isDead = true;
		}
	}

	void CItem::draw()
	{
		if (m_state == 0)
		{
			return;
		}
		// Passing false leaves m_isNear untouched; only the visibility is refreshed.
		ApplyDistanceRule(*this, false);
		if (m_isVisible)
		{
			orx::Box(ToVec3(m_position), ToVec3(m_size)).draw(m_colour);
		}
	}
}
