// ExplosionEffect: particle bursts kept as a tree; an owner's root holds one child per burst.
#pragma once
#include <memory>
#include <vector>
#include "game/actors/Object.hpp"

namespace hue
{
	struct ExplosionParticle
	{
		Float3 acceleration;
		Float3 velocity;
		Float3 position;
		float size = 0.0f;
	};

	class ExplosionEffect
	{
	public:
		// Clears the node, then count particles at position flying at up to speed on each axis.
		void spawn(const Float3& position, orx::int32 count, orx::int32 frames, float size, float speed);

		// This node only: progress and particle motion.
		void update();

		// Every particle of this node and of its children.
		void draw() const;

		// Destroys the finished children, keeping the order of the rest.
		void eraseFinished();

		// A new child burst, spawned at once.
		void addBurst(const Float3& position, orx::int32 count, orx::int32 frames, float size, float speed);

		// update of every child, then eraseFinished.
		void updateBursts();

		std::vector<std::unique_ptr<ExplosionEffect>> m_children;
		bool m_running = false;
		double m_progress = 0.0;
		double m_step = 0.0;
		std::vector<ExplosionParticle> m_particles;
		Float3 m_position;
		bool m_finished = false;
	};
}
