// CBlock: a textured cube, drawn when within sight of the player.
#include "game/actors/Block.hpp"
#include "game/GameAssets.hpp"

namespace hue
{
	CBlock::CBlock(const Float3& position)
	{
		m_position = position;
		m_size = { 100, 100, 100 };
		m_state = 1;
	}

	void CBlock::draw()
	{
		ApplyDistanceRule(*this);
		if (m_isVisible)
		{
			orx::Box(ToVec3(m_position), ToVec3(m_size)).draw(orx::TextureAsset(Assets::Block));
		}
	}
}
