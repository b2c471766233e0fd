// CEnemyBoss: the large charger with four orbiting satellites; it can only be destroyed right
// after the player has pushed it, and its destruction clears the stage.
#pragma once
#include <memory>
#include <vector>
#include "game/actors/Enemy.hpp"
#include "game/actors/Explosion.hpp"
#include "game/actors/GlowLight.hpp"
#include "game/actors/Object.hpp"

namespace hue
{
	class CEnemyBoss;

	// A satellite; the boss's unplaced driver instance turns and draws all four.
	class CEnemyBossJoint : public Object
	{
	public:
		CEnemyBossJoint(CEnemyBoss& boss, const Float3& position);

		void update() override;

		void draw() override;

	private:
		CEnemyBoss& m_boss;
	};

	class CEnemyBoss : public Object
	{
	public:
		static constexpr float ChargeSpeed = 50.0f;
		static constexpr orx::int32 DetectFrames = 60;
		static constexpr orx::uint32 LightSlot = 123;

		explicit CEnemyBoss(const Float3& position);

		void update() override;

		void draw() override;

		void link() override;

		std::vector<std::unique_ptr<CEnemyBossJoint>> m_joints;
		GlowLight m_light;
		Object* m_player = nullptr;
		ObjectList m_blocks;
		ObjectList m_walls;
		std::unique_ptr<CEnemyBossJoint> m_jointDriver;
		std::unique_ptr<ExplosionEffect> m_explosions;
		orx::ColorF m_idleColour{ 3, 0, 3, 1 };
		orx::ColorF m_chargeColour{ 3, 0, 0, 1 };
		orx::ColorF m_knockColour{ 3, 3, 0, 1 };
		Float3 m_direction;
		orx::int32 m_detectFrames = 0;
		orx::int32 m_deathFrames = 0;
		bool m_vulnerable = false;

	private:
		void move();
		void charge();
		void detectPlayer();
		void knock();
		// Off a solid along one axis: the step taken back, the velocity turned, the knock.
		void bounce(Axis axis);
		void collideBlocks();
		void collideWalls();
		void updateDeath();
		// The boss and its satellites take back this frame's step.
		void stepBack();
	};
}
