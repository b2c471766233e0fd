// ExplosionEffect: spawning, motion and drawing of particle bursts.
#include "game/actors/Explosion.hpp"
#include <random>
#include "game/GameAssets.hpp"

namespace hue
{
	void ExplosionEffect::spawn(const Float3& position, const orx::int32 count, const orx::int32 frames, const float size, const float speed)
	{
		m_children.clear();
		m_particles.clear();
		m_position = position;
		// Each axis is drawn on its own, so the burst fills a cube rather than a ball, and a
		// particle flying to a corner exceeds speed overall.
		std::uniform_real_distribution<float> component(-speed, speed);
		auto& random = orx::GetRandomEngine();
		for (orx::int32 i = 0; i < count; ++i)
		{
			ExplosionParticle particle;
			particle.position = position;
			particle.size = size;
			particle.velocity.x = component(random);
			particle.velocity.y = component(random);
			particle.velocity.z = component(random);
			m_particles.push_back(particle);
		}
		// With 60 frames each update adds 1/60 to the progress, and the burst finishes when it
		// reaches 1.
		m_step = 1.0 / frames;
		m_progress = 0.0;
		m_running = true;
		m_finished = false;
		orx::SoundAsset(Assets::Explosion).playMulti(0.5);
	}

	void ExplosionEffect::update()
	{
		if (m_running)
		{
			m_progress += m_step;
			if (m_progress >= 1.0)
			{
				m_progress = 1.0;
				m_running = false;
				m_finished = true;
			}
		}
		else if (m_progress >= 1.0)
		{
			// A node that was never spawned has progress 0 and so does not count as finished.
			m_finished = true;
		}
		for (ExplosionParticle& p : m_particles)
		{
			// Each velocity grows by a thousandth per update: 20 becomes 20.02, and after 60
			// updates it is about 6 percent higher.
			p.acceleration = { p.velocity.x / 1000, p.velocity.y / 1000, p.velocity.z / 1000 };
			p.velocity = { p.velocity.x + p.acceleration.x, p.velocity.y + p.acceleration.y, p.velocity.z + p.acceleration.z };
			p.position = { p.position.x + p.velocity.x, p.position.y + p.velocity.y, p.position.z + p.velocity.z };
		}
	}

	void ExplosionEffect::draw() const
	{
		for (const ExplosionParticle& p : m_particles)
		{
			// A new colour is picked for each particle on each draw, which makes the burst flicker
			// and advances the shared random engine.
			orx::Sphere(ToVec3(p.position), p.size).draw(RandomColour(3));
		}
		for (const auto& child : m_children)
		{
			child->draw();
		}
	}

	void ExplosionEffect::eraseFinished()
	{
		std::erase_if(m_children, [](const std::unique_ptr<ExplosionEffect>& child) { return child->m_finished; });
	}

	void ExplosionEffect::addBurst(const Float3& position, const orx::int32 count, const orx::int32 frames, const float size, const float speed)
	{
		m_children.push_back(std::make_unique<ExplosionEffect>());
		m_children.back()->spawn(position, count, frames, size, speed);
	}

	void ExplosionEffect::updateBursts()
	{
		for (const auto& child : m_children)
		{
			// update does not descend, so only direct children move, although draw goes down the
			// whole tree.
			child->update();
		}
		// Erasing waits until the loop is over, because removing a child inside it would
		// invalidate the iteration.
		eraseFinished();
	}
}
