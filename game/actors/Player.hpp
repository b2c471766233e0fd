// CPlayer: the glowing sphere the user steers, with its three colour modes and two gauges.
#pragma once
#include <memory>
#include "game/actors/Explosion.hpp"
#include "game/actors/GlowLight.hpp"
#include "game/actors/Object.hpp"

namespace hue
{
	class CPlayer : public Object
	{
	public:
		static constexpr float FullGauge = 200.0f;
		static constexpr orx::uint32 LightSlot = 125;

		explicit CPlayer(const Float3& position);

		void update() override;

		void draw() override;

		void link() override;

		ObjectList m_enemies;
		ObjectList m_bosses;
		ObjectList m_walls;
		ObjectList m_blocks;
		ObjectList m_items;
		GlowLight m_light;
		std::unique_ptr<ExplosionEffect> m_explosions;
		orx::Font m_attackLabelFont;
		orx::Font m_escapeLabelFont;
		orx::ColorF m_rainbowColour;
		double m_rainbowVolume = 1.0;
		float m_speed = 15.0f;
		float m_power = 2.0f;
		float m_attackGauge = FullGauge;
		float m_escapeGauge = FullGauge;
		float m_rainbowTimer = 200.0f;
		orx::int32 m_deathFrames = 0;
		orx::int32 m_fadeAlpha = 0;
		orx::int32 m_rainbowTick = 0;
		bool m_explosionCleared = false;

	private:
		void move();
		void updateMode();
		void collideEnemies();
		void collideBosses();
		void collideWalls();
		void collideBlocks();
		void collideItems();
		void updateDeath();

		void push(Object& opponent);
		// The death check of a knocked player against a block, from the speeds before the test.
		void checkKnockedDeath(float speedX, float speedY);
	};
}
