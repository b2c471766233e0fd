// CPlayer: movement, modes and gauges, pushes, knock-back, death and the restart it requests.
#include "game/actors/Player.hpp"
#include <algorithm>
#include <cmath>
#include "game/GameAssets.hpp"
#include "game/SceneManager.hpp"
#include "game/actors/EnemyBoss.hpp"

namespace hue
{
	namespace
	{
		// Drives the player through one frame: update() either plays the death sequence or moves
		// first and then runs the collision passes in a fixed order. Movement is applied before
		// anything is tested, so a collision is answered by subtracting the same velocity again.
		// m_state is shared by all of it: it selects the mode in updateMode(), decides whether a
		// contact pushes or bounces, and sends later frames to updateDeath(). link() must have
		// filled the neighbour lists before the first update(), and draw() only shows the outcome.
		const orx::ColorF NormalColour(0, 5, 0, 1);
		const orx::ColorF AttackColour(5, 0, 0, 1);
		const orx::ColorF EscapeColour(0, 0, 5, 1);
		const orx::ColorF KnockColour(5, 5, 0, 1);
	}

	CPlayer::CPlayer(const Float3& position)
		: m_attackLabelFont(20, orx::Typeface::Default), m_escapeLabelFont(20, orx::Typeface::Default)
	{
		m_position = position;
		m_size = { 60, 60, 60 };
		m_radius = 30;
		m_state = PlayerMode::Normal;
		m_light.colour = NormalColour;
		m_light.kind = 1;
		m_light.range = 4 * m_radius;
		m_light.sphereRadius = m_radius + 5;
		m_light.position = position;
	}

	void CPlayer::link()
	{
		// The lists keep raw pointers even after a table drops its entry. The stage owns the
		// actors until it is destroyed, so they stay valid, and the enemy, boss, wall and item
		// passes test m_state to skip spent ones.
		CollectEnemies(m_enemies);
		CollectBosses(m_bosses);
		CollectWalls(m_walls);
		CollectBlocks(m_blocks);
		CollectItems(m_items);
	}

	void CPlayer::update()
	{
		if (m_state == PlayerMode::Dead)
		{
			updateDeath();
			return;
		}
		move();
		collideEnemies();
		collideBosses();
		collideWalls();
		collideBlocks();
		collideItems();
	}

	void CPlayer::updateDeath()
	{
		// The burst has the screen to itself for 59 frames. From frame 60 the alpha grows by 5 a
		// frame and reaches 260 on frame 111, which requests the scene switch. The cast to 8 bits
		// is reached only below 256.
		m_deathFrames += 1;
		if (m_deathFrames >= 60)
		{
			if (!m_explosionCleared)
			{
				// The flag makes this happen once. The null test further down then skips the burst
				// for the rest of the fade.
				m_explosions.reset();
				m_explosionCleared = true;
			}
			m_fadeAlpha += 5;
			if (m_fadeAlpha >= 256)
			{
				orx::Rect(0, 0, 1280, 600).draw(orx::Color(0, 0, 0, 255));
				g_sceneState = SceneManagerState::Switch;
			}
			else
			{
				orx::Rect(0, 0, 1280, 600).draw(orx::Color(0, 0, 0, static_cast<orx::uint8>(m_fadeAlpha)));
			}
		}
		if (m_explosions)
		{
			m_explosions->updateBursts();
		}
	}

	void CPlayer::move()
	{
		if (m_state == PlayerMode::Knocked)
		{
			m_light.colour = KnockColour;
			// Damping alone would take very long to reach exactly zero, so the snap is what ends
			// the knock-back. A component of 10 drops below 3 after 24 dampings and is zeroed on
			// the next frame.
			StopSlowAxes(m_velocity);
			if (m_velocity.x == 0 && m_velocity.y == 0)
			{
				m_state = PlayerMode::Normal;
				m_light.colour = NormalColour;
			}
			m_velocity.x *= 0.95f;
			m_velocity.y *= 0.95f;
		}
		else
		{
			using namespace orx::Input;
			// Up wins over Down and Right over Left when both are held. m_speed still holds the
			// value of the last updateMode(), so a mode change alters the speed one frame later.
			m_velocity.y = KeyUp.pressed() ? m_speed : KeyDown.pressed() ? -m_speed : 0.0f;
			m_velocity.x = KeyRight.pressed() ? m_speed : KeyLeft.pressed() ? -m_speed : 0.0f;
			updateMode();
		}
		m_position = { m_position.x + m_velocity.x, m_position.y + m_velocity.y, m_position.z + m_velocity.z };
	}

	void CPlayer::updateMode()
	{
		using namespace orx::Input;
		if (m_state != PlayerMode::Rainbow)
		{
			// At most one change is made per frame, tested in the order Z, X, C.
			if (KeyZ.clicked() && m_state != PlayerMode::Normal)
			{
				m_state = PlayerMode::Normal;
			}
			else if (KeyX.clicked() && m_state != PlayerMode::Attack)
			{
				m_state = PlayerMode::Attack;
			}
			else if (KeyC.clicked() && m_state != PlayerMode::Escape)
			{
				m_state = PlayerMode::Escape;
			}
		}
		switch (m_state)
		{
		case PlayerMode::Normal:
			m_light.colour = NormalColour;
			m_speed = 15;
			m_power = 2;
			break;
		case PlayerMode::Attack:
			m_light.colour = AttackColour;
			m_speed = 15;
			m_power = 4;
			// The refill below gives one unit back in the same frame, so the net drain is 2. A
			// full gauge of 200 lasts 99 frames, leaving 2, and the 100th takes it to -1 and ends
			// the mode.
			m_attackGauge -= 3;
			break;
		case PlayerMode::Escape:
			m_light.colour = EscapeColour;
			m_speed = 19.5f;
			m_power = 0.5f;
			m_escapeGauge -= 3;
			break;
		case PlayerMode::Rainbow:
			m_speed = 15;
			m_power = 10;
			m_rainbowTick += 1;
			// A new colour is drawn on every fifth tick.
			if (m_rainbowTick > 4)
			{
				m_rainbowTick = 0;
				m_rainbowColour = RandomColour(5);
			}
			m_light.colour = m_rainbowColour;
			m_rainbowTimer -= 1;
			// The last 100 frames fade the music by 0.01 each. The clamp keeps rounding from
			// producing a negative volume.
			if (m_rainbowTimer < 100)
			{
				m_rainbowVolume = std::max(0.0, m_rainbowVolume - 0.01);
			}
			orx::SoundAsset(Assets::Inve).setVolume(m_rainbowVolume);
			break;
		default:
			break;
		}
		if (m_escapeGauge <= 0 || m_attackGauge <= 0 || m_rainbowTimer <= 0)
		{
			// Only Rainbow swapped the music, so only leaving Rainbow swaps it back.
			if (m_state == PlayerMode::Rainbow)
			{
				orx::SoundAsset(Assets::Inve).stop();
				orx::SoundAsset(Assets::BGM).play();
			}
			m_state = PlayerMode::Normal;
			// Without this reset a spent timer would keep the condition true and force Normal on
			// every later frame.
			m_rainbowTimer = 200;
		}
		if (m_attackGauge < FullGauge)
		{
			m_attackGauge += 1;
		}
		if (m_escapeGauge < FullGauge)
		{
			m_escapeGauge += 1;
		}
	}

	void CPlayer::push(Object& opponent)
	{
		// Takes back this frame's step, then hands the velocity on scaled by the mode's power. At
		// speed 15 in Attack the opponent leaves with 60 on that axis, while Escape gives 19.5 *
		// 0.5 = 9.75. A knocked player is only stopped and passes nothing on.
		m_position.x -= m_velocity.x;
		m_position.y -= m_velocity.y;
		if (m_state != PlayerMode::Knocked)
		{
			opponent.m_velocity = { m_velocity.x * m_power, m_velocity.y * m_power, 0 };
			opponent.m_state = EnemyState::Knocked;
		}
	}

	void CPlayer::collideEnemies()
	{
		for (Object* enemy : m_enemies)
		{
			if (enemy->m_state != EnemyState::Dead && enemy->m_isNear && HitsSphere(*this, *enemy))
			{
				push(*enemy);
			}
		}
	}

	void CPlayer::collideBosses()
	{
		for (Object* object : m_bosses)
		{
			// The cast relies on the boss table holding nothing but CEnemyBoss, which the stage
			// loader ensures.
			CEnemyBoss& boss = static_cast<CEnemyBoss&>(*object);
			if (boss.m_state != EnemyState::Dead && boss.m_isNear && HitsSphere(*this, boss))
			{
				const bool pushing = m_state != PlayerMode::Knocked;
				push(boss);
				if (pushing)
				{
					boss.m_vulnerable = true;
				}
			}
		}
	}

	void CPlayer::collideWalls()
	{
		for (Object* wall : m_walls)
		{
			if (wall->m_state == 1 && wall->m_isNear && HitsBox(*this, *wall))
			{
				// The wall needs this velocity to aim its fragments. State 5 is CWall::Hit, and it
				// also keeps the wall from being hit twice. Walls are visited after players, so it
				// shatters in the same frame.
				wall->m_velocity = m_velocity;
				m_position.x -= m_velocity.x;
				m_position.y -= m_velocity.y;
				wall->m_state = 5;
			}
		}
	}

	void CPlayer::checkKnockedDeath(const float speedX, const float speedY)
	{
		// One axis at 25 or more is enough, in either direction. Once the state is Dead, later
		// hits in the same pass take the branch for a player who is not knocked, so the burst is
		// created once.
		if (std::fabs(speedX) >= 25 || std::fabs(speedY) >= 25)
		{
			m_explosions = std::make_unique<ExplosionEffect>();
			m_explosions->addBurst(m_position, 300, 60, 20, 50);
			m_state = PlayerMode::Dead;
		}
	}

	void CPlayer::collideBlocks()
	{
		for (Object* block : m_blocks)
		{
			if (!block->m_isNear)
			{
				continue;
			}
			// X is resolved before Y, so the Y test works with the corrected position. A knocked
			// player loses the whole step and has the tested axis reversed, which makes the
			// bounce.
			if (HitsBoxSweptX(*this, *block))
			{
				if (m_state == PlayerMode::Knocked)
				{
					checkKnockedDeath(m_velocity.x, m_velocity.y);
					m_position.y -= m_velocity.y;
					m_position.x -= m_velocity.x;
					m_velocity.x = -m_velocity.x;
					orx::SoundAsset(Assets::Hit).play();
				}
				else
				{
					// Only the blocked axis is undone, which lets a steered player slide along the
					// block.
					m_position.x -= m_velocity.x;
				}
			}
			if (HitsBoxSweptY(*this, *block))
			{
				if (m_state == PlayerMode::Knocked)
				{
					checkKnockedDeath(m_velocity.x, m_velocity.y);
					m_position.y -= m_velocity.y;
					m_velocity.y = -m_velocity.y;
					m_position.x -= m_velocity.x;
					orx::SoundAsset(Assets::Hit).play();
				}
				else
				{
					m_position.y -= m_velocity.y;
				}
			}
		}
	}

	void CPlayer::collideItems()
	{
		// A player destroyed in this frame's block tests stays dead.
		if (m_state == PlayerMode::Dead)
		{
			return;
		}
		for (Object* item : m_items)
		{
			if (item->m_state != 0 && HitsBox(*this, *item))
			{
				item->m_state = 0;
				// This replaces whatever mode was active, including a knock-back. Another item
				// taken during Rainbow restarts the full 200 frames at full volume.
				m_state = PlayerMode::Rainbow;
				m_rainbowColour = RandomColour(5);
				m_rainbowTick = 0;
				m_rainbowTimer = 200;
				m_rainbowVolume = 1.0;
				orx::SoundAsset(Assets::BGM).stop();
				orx::SoundAsset(Assets::Inve).play();
			}
		}
	}

	void CPlayer::draw()
	{
		if (m_state == PlayerMode::Dead)
		{
			if (m_explosions)
			{
				m_explosions->draw();
			}
			return;
		}
		// The light keeps its own position, so it must be moved before it is applied.
		m_light.position = m_position;
		m_light.apply(LightSlot);
		const orx::Color frame = orx::Color::FromPacked(0xff00ffff);
		// A gauge may have drained below zero; its bar is then empty.
		orx::RectF(20, 450, std::max(0.0f, m_attackGauge), 50).draw(orx::Color::FromPacked(0xff0000ff));
		// One gauge unit is one pixel, so the frame has the width of a full bar.
		orx::RectF(20, 450, FullGauge, 50).drawFrame(5, 0, frame);
		orx::RectF(20, 520, std::max(0.0f, m_escapeGauge), 50).draw(orx::Color::FromPacked(0xffff0000));
		orx::RectF(20, 520, FullGauge, 50).drawFrame(5, 0, frame);
		const orx::Color white = orx::Color::FromPacked(0xffffffff);
		m_attackLabelFont.draw(u"攻撃モード", orx::Vec2(m_attackLabelFont.size() + 20, 455), white, 1.0);
		m_escapeLabelFont.draw(u"逃げるモード", orx::Vec2(m_escapeLabelFont.size() / 2 + 20, 525), white, 1.0);
	}
}
