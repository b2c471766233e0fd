// CEnemy: a sphere that notices the player, charges at it and knocks it back; it is destroyed
// when it hits a wall or block fast enough.
#pragma once
#include <functional>
#include "game/actors/Explosion.hpp"
#include "game/actors/GlowLight.hpp"
#include "game/actors/Object.hpp"

namespace hue
{
	enum class Axis
	{
		X,
		Y
	};

	// The velocity component along axis turned round.
	void Reverse(Float3& velocity, Axis axis);

	// The walls a charger runs into this frame, each tested along x and then along y: a standing,
	// visible wall it hits takes its velocity and starts to shatter, then bounce(axis) runs. A
	// charger destroyed by one hit still takes the hits that follow in the same sweep.
	void SweepWalls(const Object& self, const ObjectList& walls, const std::function<void(Axis)>& bounce);

	// The same for the blocks that stand, which do not move.
	void SweepBlocks(const Object& self, const ObjectList& blocks, const std::function<void(Axis)>& bounce);

	class CEnemy : public Object
	{
	public:
		static constexpr float ChargeSpeed = 35.0f;
		static constexpr orx::int32 DetectFrames = 50;

		explicit CEnemy(const Float3& position);

		void update() override;

		void draw() override;

		void link() override;

		Object* m_player = nullptr;
		ObjectList m_blocks;
		ObjectList m_walls;
		GlowLight m_light;
		ExplosionEffect m_explosions;
		orx::ColorF m_idleColour{ 3, 3, 3, 1 };
		orx::ColorF m_chargeColour{ 3, 0, 0, 1 };
		orx::ColorF m_knockColour{ 3, 3, 0, 1 };
		Float3 m_direction;
		orx::int32 m_detectFrames = 0;
		orx::int32 m_deathFrames = 0;
		orx::int32 m_id = 0;

	private:
		void charge();
		void detectPlayer();
		void collideWalls();
		void collideBlocks();
		// The bounce off a solid along one axis, and the destruction check.
		void bounce(Axis axis);
		void checkDestroyed();
	};

	// The unit vector from a to b, its length from a double square root.
	Float3 DirectionTo(const Float3& a, const Float3& b);

	// One idle frame of a charger watching the player: frames in range (range^2 > d^2) are counted
	// and the count-th starts the charge at the player (count reset); before that the light warns
	// with warnColour, and out of range the count restarts and the light goes back to idleColour.
	void WatchPlayer(Object& self, const Object& player, float range, orx::int32 count, orx::int32& frames,
		Float3& direction, GlowLight& light, const orx::ColorF& idleColour, const orx::ColorF& warnColour);
}
