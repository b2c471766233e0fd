// CEnemy: friction, detection, charge, knock-back and its bursts against walls and blocks.
#include "game/actors/Enemy.hpp"
#include <cmath>
#include "game/GameAssets.hpp"

namespace hue
{
	Float3 DirectionTo(const Float3& a, const Float3& b)
	{
		const float dx = b.x - a.x;
		const float dy = b.y - a.y;
		const float dz = b.z - a.z;
		const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz);
		if (length == 0.0)
		{
			return {};
		}
		return { static_cast<float>(dx / length), static_cast<float>(dy / length), static_cast<float>(dz / length) };
	}

	void WatchPlayer(Object& self, const Object& player, const float range, const orx::int32 count, orx::int32& frames,
		Float3& direction, GlowLight& light, const orx::ColorF& idleColour, const orx::ColorF& warnColour)
	{
		if (range * range > DistanceSquared(self.m_position, player.m_position))
		{
			frames += 1;
			if (frames >= count)
			{
				self.m_state = EnemyState::Charging;
				direction = DirectionTo(self.m_position, player.m_position);
				frames = 0;
				return;
			}
			light.colour = warnColour;
		}
		else
		{
			frames = 0;
			light.colour = idleColour;
		}
	}

	CEnemy::CEnemy(const Float3& position)
	{
		m_position = position;
		m_size = { 60, 60, 60 };
		m_radius = 30;
		m_state = EnemyState::Idle;
		m_id = g_enemies.size();
		m_light.position = position;
		m_light.colour = m_idleColour;
		m_light.kind = 1;
		m_light.range = 4 * m_radius;
		m_light.sphereRadius = m_radius;
	}

	void CEnemy::link()
	{
		m_player = FindPlayer();
		CollectBlocks(m_blocks);
		CollectWalls(m_walls);
	}

	void CEnemy::update()
	{
		if (m_isVisible && m_state != EnemyState::Dead)
		{
			StopSlowAxes(m_velocity);
			m_velocity.x *= 0.95f;
			m_velocity.y *= 0.95f;
			m_position = { m_position.x + m_velocity.x, m_position.y + m_velocity.y, m_position.z + m_velocity.z };
			if (m_player && m_player->m_state != 0)
			{
				charge();
				detectPlayer();
			}
			if (m_state == EnemyState::Knocked)
			{
				m_light.colour = m_knockColour;
				if (m_velocity.x == 0 && m_velocity.y == 0)
				{
					m_state = EnemyState::Idle;
				}
			}
			collideWalls();
			collideBlocks();
		}
		if (m_state == EnemyState::Dead)
		{
			m_deathFrames += 1;
			if (m_deathFrames >= 60)
			{
				m_isDead = true;
			}
		}
		m_explosions.updateBursts();
	}

	void CEnemy::detectPlayer()
	{
		if (m_state != EnemyState::Idle)
		{
			return;
		}
		WatchPlayer(*this, *m_player, g_stageDetectRange + 100, DetectFrames, m_detectFrames, m_direction, m_light,
			m_idleColour, m_chargeColour);
	}

	void CEnemy::charge()
	{
		if (m_state != EnemyState::Charging)
		{
			return;
		}
		m_velocity = { m_direction.x * ChargeSpeed, m_direction.y * ChargeSpeed, m_direction.z * ChargeSpeed };
		const float reach = m_size.x / 2 + m_player->m_size.x / 2;
		if (reach * reach > DistanceSquared(m_position, m_player->m_position))
		{
			m_position.x -= m_velocity.x;
			m_position.y -= m_velocity.y;
			if (m_player->m_state != PlayerMode::Rainbow)
			{
				m_player->m_state = PlayerMode::Knocked;
				m_player->m_velocity = m_velocity;
			}
			m_state = EnemyState::Idle;
			m_velocity.x = -m_velocity.x;
			m_velocity.y = -m_velocity.y;
		}
	}

	bool CEnemy::checkDestroyed()
	{
		if (std::fabs(m_velocity.x) > 30 || std::fabs(m_velocity.y) > 30)
		{
			m_explosions.addBurst(m_position, static_cast<orx::int32>(m_size.x), 60, 10, 20);
			m_state = EnemyState::Dead;
			return true;
		}
		return false;
	}

	bool CEnemy::bounceX()
	{
		m_position.x -= m_velocity.x;
		m_velocity.x = -m_velocity.x;
		m_state = EnemyState::Knocked;
		m_position.y -= m_velocity.y;
		return checkDestroyed();
	}

	bool CEnemy::bounceY()
	{
		m_position.x -= m_velocity.x;
		m_position.y -= m_velocity.y;
		m_velocity.y = -m_velocity.y;
		m_state = EnemyState::Knocked;
		return checkDestroyed();
	}

	// A destroyed enemy takes no further hits: it would burst and die twice.
	void CEnemy::collideWalls()
	{
		for (Object* wall : m_walls)
		{
			if (m_state == EnemyState::Dead)
			{
				return;
			}
			if (wall->m_state != 1 || !wall->m_isVisible)
			{
				continue;
			}
			if (HitsBoxSweptX(*this, *wall))
			{
				wall->m_velocity = m_velocity;
				wall->m_state = 5;
				if (bounceX())
				{
					return;
				}
			}
			if (HitsBoxSweptY(*this, *wall))
			{
				wall->m_velocity = m_velocity;
				wall->m_state = 5;
				if (bounceY())
				{
					return;
				}
			}
		}
	}

	void CEnemy::collideBlocks()
	{
		for (Object* block : m_blocks)
		{
			if (m_state == EnemyState::Dead)
			{
				return;
			}
			if (block->m_state == 0 || !block->m_isVisible)
			{
				continue;
			}
			if (HitsBoxSweptX(*this, *block))
			{
				const bool destroyed = bounceX();
				orx::SoundAsset(Assets::Hit).playMulti(0.5);
				if (destroyed)
				{
					return;
				}
			}
			if (HitsBoxSweptY(*this, *block))
			{
				const bool destroyed = bounceY();
				orx::SoundAsset(Assets::Hit).playMulti(0.5);
				if (destroyed)
				{
					return;
				}
			}
		}
	}

	void CEnemy::draw()
	{
		if (m_state != EnemyState::Dead)
		{
			ApplyDistanceRule(*this);
			if (m_isVisible)
			{
				m_light.position = m_position;
				m_light.apply(static_cast<orx::uint32>(m_id));
			}
		}
		m_explosions.draw();
	}
}
