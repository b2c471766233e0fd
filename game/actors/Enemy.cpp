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
		// Two points at the same place have no direction; the zero vector avoids a division by
		// zero.
		if (length == 0.0)
		{
			return {};
		}
		return { static_cast<float>(dx / length), static_cast<float>(dy / length), static_cast<float>(dz / length) };
	}

	void Reverse(Float3& velocity, const Axis axis)
	{
		float& component = axis == Axis::X ? velocity.x : velocity.y;
		component = -component;
	}

	namespace
	{
		// self is a reference to the charger that the hit callback moves and turns, so each later
		// test sees its new position and velocity. Visibility and standing are checked once per
		// solid, before both axis tests.
		void SweepSolids(const Object& self, const ObjectList& solids, bool (*standing)(const Object&),
			const std::function<void(Object&, Axis)>& hit)
		{
			for (Object* solid : solids)
			{
				if (!solid->m_isVisible || !standing(*solid))
				{
					continue;
				}
				if (HitsBoxSweptX(self, *solid))
				{
					hit(*solid, Axis::X);
				}
				// The same solid again, whatever the first test left of it.
				if (HitsBoxSweptY(self, *solid))
				{
					hit(*solid, Axis::Y);
				}
			}
		}
	}

	void SweepWalls(const Object& self, const ObjectList& walls, const std::function<void(Axis)>& bounce)
	{
		SweepSolids(self, walls, [](const Object& wall) { return wall.m_state == 1; }, [&](Object& wall, const Axis axis) {
			// The velocity is copied before bounce reverses it, so the wall flies on in the
			// direction of the impact. State 5 fails the standing test, which keeps later sweeps
			// from hitting this wall again.
			wall.m_velocity = self.m_velocity;
			wall.m_state = 5;
			bounce(axis);
		});
	}

	void SweepBlocks(const Object& self, const ObjectList& blocks, const std::function<void(Axis)>& bounce)
	{
		SweepSolids(self, blocks, [](const Object& block) { return block.m_state != 0; }, [&](Object&, const Axis axis) { bounce(axis); });
	}

	void WatchPlayer(Object& self, const Object& player, const float range, const orx::int32 count, orx::int32& frames,
		Float3& direction, GlowLight& light, const orx::ColorF& idleColour, const orx::ColorF& warnColour)
	{
		// Comparing squares avoids a square root; a player exactly at the range counts as outside.
		if (range * range > DistanceSquared(self.m_position, player.m_position))
		{
			frames += 1;
			if (frames >= count)
			{
				self.m_state = EnemyState::Charging;
				// The direction is fixed at this moment, so a player who moves aside during the
				// charge is not followed. The return leaves the light's colour as it was.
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
		// The table's size is the id that insert hands out next, so this matches the table only if
		// the enemy is inserted before another one is. The id also chooses the light slot in draw.
		m_id = g_enemies.size();
		m_light.position = position;
		m_light.colour = m_idleColour;
		m_light.kind = 1;
		m_light.range = 4 * m_radius;
		m_light.sphereRadius = m_radius;
	}

	void CEnemy::link()
	{
		// The tables must already hold the player, blocks and walls, since later arrivals are not
		// picked up. The lists are appended to, not cleared, so this is meant to run once per
		// enemy.
		m_player = FindPlayer();
		CollectBlocks(m_blocks);
		CollectWalls(m_walls);
	}

	void CEnemy::update()
	{
		// m_isVisible comes from the last draw, so an enemy too far from the player stands still
		// with its state kept.
		if (m_isVisible && m_state != EnemyState::Dead)
		{
			// Scaling by 0.95 alone would never quite reach zero, so an axis slower than 3 is
			// stopped first.
			StopSlowAxes(m_velocity);
			m_velocity.x *= 0.95f;
			m_velocity.y *= 0.95f;
			m_position = { m_position.x + m_velocity.x, m_position.y + m_velocity.y, m_position.z + m_velocity.z };
			pursuePlayer(m_player, [this] { charge(); }, [this] { detectPlayer(); }, m_light.colour, m_knockColour);
			// The collision tests come after the move because bounce takes back the step by
			// subtracting the velocity.
			collideWalls();
			collideBlocks();
		}
		// This is a separate test, so an enemy destroyed above counts its first death frame in the
		// same update. The 60 frames match the length of its burst; m_isDead then lets purgeDead
		// drop it from its table.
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
		// With the default stage range of 400 the enemy notices the player within 500.
		WatchPlayer(*this, *m_player, g_stageDetectRange + 100, DetectFrames, m_detectFrames, m_direction, m_light,
			m_idleColour, m_chargeColour);
	}

	void CEnemy::charge()
	{
		if (m_state != EnemyState::Charging)
		{
			return;
		}
		// The velocity is set anew on every charging frame, which cancels the friction applied
		// earlier in update.
		m_velocity = { m_direction.x * ChargeSpeed, m_direction.y * ChargeSpeed, m_direction.z * ChargeSpeed };
		const float reach = m_size.x / 2 + m_player->m_size.x / 2;
		if (reach * reach > DistanceSquared(m_position, m_player->m_position))
		{
			// The step back and the player's push both need the charge velocity, so it is turned
			// round only at the end. A player in rainbow mode is not pushed, but the enemy still
			// rebounds.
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

	void CEnemy::checkDestroyed()
	{
		// Each axis is judged alone: a head-on charge at 35 is enough, while a diagonal one has
		// about 24.7 on each axis and is survived.
		if (std::fabs(m_velocity.x) > 30 || std::fabs(m_velocity.y) > 30)
		{
			m_explosions.addBurst(m_position, static_cast<orx::int32>(m_size.x), 60, 10, 20);
			m_state = EnemyState::Dead;
		}
	}

	void CEnemy::bounce(const Axis axis)
	{
		// The step is undone on both axes before the reversal, while the velocity is still the one
		// that led into the solid.
		m_position.x -= m_velocity.x;
		m_position.y -= m_velocity.y;
		Reverse(m_velocity, axis);
		// Set before checkDestroyed, which may replace it with Dead.
		m_state = EnemyState::Knocked;
		checkDestroyed();
	}

	void CEnemy::collideWalls()
	{
		if (m_state == EnemyState::Dead)
		{
			return;
		}
		SweepWalls(*this, m_walls, [this](const Axis axis) { bounce(axis); });
	}

	void CEnemy::collideBlocks()
	{
		if (m_state == EnemyState::Dead)
		{
			return;
		}
		SweepBlocks(*this, m_blocks, [this](const Axis axis) {
			bounce(axis);
			orx::SoundAsset(Assets::Hit).playMulti(0.5);
		});
	}

	void CEnemy::draw()
	{
		if (m_state != EnemyState::Dead)
		{
			// Refreshes the visibility that the next update depends on, so it must run even while
			// the enemy is out of sight.
			ApplyDistanceRule(*this);
			if (m_isVisible)
			{
				m_light.position = m_position;
				m_light.apply(static_cast<orx::uint32>(m_id));
			}
		}
		// Outside the state test, so the burst is still drawn once the body is gone.
		m_explosions.draw();
	}
}
