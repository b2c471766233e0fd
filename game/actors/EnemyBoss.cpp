// CEnemyBoss and its satellites: detection, charge, knocks and the destruction that clears the stage.
#include "game/actors/EnemyBoss.hpp"
#include <cmath>
#include "game/GameAssets.hpp"
#include "game/actors/Enemy.hpp"

namespace hue
{
	CEnemyBossJoint::CEnemyBossJoint(CEnemyBoss& boss, const Float3& position) : m_boss(boss)
	{
		m_position = position;
		m_size = { 50, 50, 50 };
		m_state = 1;
	}

	void CEnemyBossJoint::update()
	{
		// In radians, about 3 degrees, so a full orbit takes 120 updates.
		const double turn = 0.05235987901687622;
		const float c = static_cast<float>(std::cos(turn));
		const float s = static_cast<float>(std::sin(turn));
		// One call turns every satellite, so it must run once per frame; the boss calls it on the
		// driver alone.
		for (const auto& joint : m_boss.m_joints)
		{
			// Both offsets are taken before either coordinate changes, as each new coordinate
			// needs the two old ones. An offset of (60, 0) becomes about (59.92, -3.14), and the
			// distance to the boss is kept.
			const float dx = joint->m_position.x - m_boss.m_position.x;
			const float dy = joint->m_position.y - m_boss.m_position.y;
			joint->m_position.x = m_boss.m_position.x + (c * dx + s * dy);
			joint->m_position.y = m_boss.m_position.y + (c * dy - s * dx);
		}
	}

	void CEnemyBossJoint::draw()
	{
		for (const auto& joint : m_boss.m_joints)
		{
			orx::Sphere(ToVec3(joint->m_position), joint->m_size.x / 2).draw(m_boss.m_light.colour);
		}
	}

	CEnemyBoss::CEnemyBoss(const Float3& position)
	{
		m_position = position;
		m_size = { 120, 120, 120 };
		m_radius = 60;
		m_state = EnemyState::Idle;
		// The satellites start a quarter turn apart in the xy plane, centred on the boss's own
		// radius.
		const Float3 offsets[] = { { m_radius, 0, 0 }, { -m_radius, 0, 0 }, { 0, m_radius, 0 }, { 0, -m_radius, 0 } };
		for (const Float3& o : offsets)
		{
			m_joints.push_back(std::make_unique<CEnemyBossJoint>(*this, Float3{ position.x + o.x, position.y + o.y, position.z + o.z }));
		}
		m_light.position = position;
		m_light.colour = m_idleColour;
		m_light.kind = 1;
		m_light.range = 4 * m_radius;
		m_light.sphereRadius = 60;
		// The driver is not in m_joints, so it is neither turned nor drawn itself. It holds a
		// reference to the boss, as the satellites do, and must not outlive it.
		m_jointDriver = std::make_unique<CEnemyBossJoint>(*this, position);
	}

	void CEnemyBoss::link()
	{
		m_player = FindPlayer();
		CollectBlocks(m_blocks);
		CollectWalls(m_walls);
	}

	void CEnemyBoss::update()
	{
		// Runs before the early return, so the satellites keep turning while the boss is out of
		// sight or dead.
		m_jointDriver->update();
		// Also placed before the return, or the death countdown would never advance.
		updateDeath();
		if (m_state == EnemyState::Dead || !m_isVisible)
		{
			return;
		}
		move();
		pursuePlayer(m_player, [this] { charge(); }, [this] { detectPlayer(); }, m_light.colour, m_knockColour);
		collideBlocks();
		collideWalls();
	}

	void CEnemyBoss::move()
	{
		StopSlowAxes(m_velocity);
		m_velocity.x *= 0.8f;
		m_velocity.y *= 0.8f;
		for (const auto& joint : m_joints)
		{
			// The satellites take the same step as the boss; otherwise their orbit would drift off
			// its centre.
			joint->m_position = { joint->m_position.x + m_velocity.x, joint->m_position.y + m_velocity.y, joint->m_position.z + m_velocity.z };
		}
		m_position = { m_position.x + m_velocity.x, m_position.y + m_velocity.y, m_position.z + m_velocity.z };
	}

	void CEnemyBoss::detectPlayer()
	{
		if (m_state != EnemyState::Idle)
		{
			return;
		}
		// An idle boss cannot be destroyed: the flag is cleared on each idle frame that gets here,
		// and knock requires it.
		m_vulnerable = false;
		// The range is 8 * 60 = 480, whatever the stage's own detection range is.
		WatchPlayer(*this, *m_player, 8 * m_radius, DetectFrames, m_detectFrames, m_direction, m_light, m_idleColour,
			m_chargeColour);
	}

	void CEnemyBoss::stepBack()
	{
		for (const auto& joint : m_joints)
		{
			joint->m_position.x -= m_velocity.x;
			joint->m_position.y -= m_velocity.y;
		}
		m_position.x -= m_velocity.x;
		m_position.y -= m_velocity.y;
	}

	void CEnemyBoss::charge()
	{
		if (m_state != EnemyState::Charging)
		{
			return;
		}
		m_velocity = { m_direction.x * ChargeSpeed, m_direction.y * ChargeSpeed, m_direction.z * ChargeSpeed };
		// Contact is judged by the two radii, where CEnemy uses half the widths.
		if (HitsSphere(*this, *m_player))
		{
			// Must come before the velocity is reversed, since stepBack subtracts the velocity
			// that made the step.
			stepBack();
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

	void CEnemyBoss::knock()
	{
		// A boss destroyed earlier in the frame is still vulnerable and as fast: each later hit
		// destroys it again, in a new burst.
		m_state = EnemyState::Knocked;
		orx::SoundAsset(Assets::Hit).playMulti(0.5);
		// Speed alone is not enough: a charge at 50 straight into a wall only knocks the boss
		// unless it is vulnerable. Dead has to be set after Knocked to remain.
		if (m_vulnerable && (std::fabs(m_velocity.x) > 30 || std::fabs(m_velocity.y) > 30))
		{
			m_explosions = std::make_unique<ExplosionEffect>();
			m_explosions->addBurst(m_position, static_cast<orx::int32>(m_size.x), 60, 10, 20);
			m_state = EnemyState::Dead;
		}
	}

	void CEnemyBoss::bounce(const Axis axis)
	{
		// The step back uses the old velocity, and knock then checks speeds whose size the
		// reversal has not changed.
		stepBack();
		Reverse(m_velocity, axis);
		knock();
	}

	void CEnemyBoss::collideBlocks()
	{
		SweepBlocks(*this, m_blocks, [this](const Axis axis) { bounce(axis); });
	}

	void CEnemyBoss::collideWalls()
	{
		SweepWalls(*this, m_walls, [this](const Axis axis) { bounce(axis); });
	}

	void CEnemyBoss::updateDeath()
	{
		if (m_state != EnemyState::Dead)
		{
			return;
		}
		m_deathFrames += 1;
		if (m_deathFrames >= 60)
		{
			// Reached on the 60th death frame and on every later update, so Cleared is written
			// again for as long as the boss is updated.
			g_pauseState = PauseState::Cleared;
			m_explosions.reset();
		}
		// The pointer is null once the countdown above has released the burst.
		if (m_explosions)
		{
			m_explosions->updateBursts();
		}
	}

	void CEnemyBoss::draw()
	{
		if (m_state != EnemyState::Dead)
		{
			ApplyDistanceRule(*this);
			if (m_isVisible)
			{
				// The driver draws the satellites in the light's colour, so they show the idle,
				// warning and knock colours along with the boss.
				m_jointDriver->draw();
				m_light.position = m_position;
				m_light.apply(LightSlot);
			}
		}
		// Drawn whatever the state, because the burst exists only after the boss has been
		// destroyed.
		if (m_explosions)
		{
			m_explosions->draw();
		}
	}
}
