// The actor base, the six actor tables of the stage being played, the neighbour lists actors
// copy out of them, the distance rule and the box and sphere tests every collision uses.
#pragma once
#include <map>
#include <vector>
#include "engine/api/Orvex.hpp"
#include "engine/api/Random.hpp"
#include "engine/api/Scene3D.hpp"

namespace hue
{
	struct Float3
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
	};

	// The player's m_state.
	namespace PlayerMode
	{
		constexpr orx::int32 Dead = 0;
		constexpr orx::int32 Normal = 2;
		constexpr orx::int32 Attack = 3;
		constexpr orx::int32 Escape = 4;
		constexpr orx::int32 Knocked = 5;
		constexpr orx::int32 Rainbow = 6;
	}

	// The m_state of enemies and of the boss.
	namespace EnemyState
	{
		constexpr orx::int32 Dead = 0;
		constexpr orx::int32 Idle = 1;
		constexpr orx::int32 Charging = 3;
		constexpr orx::int32 Knocked = 5;
	}

	namespace PauseState
	{
		constexpr orx::int32 Playing = 0;
		constexpr orx::int32 Paused = 1;
		constexpr orx::int32 Cleared = 2;
	}

	class Object
	{
	public:
		virtual ~Object() = default;

		// One step of behaviour, only while the stage is played.
		virtual void update() {}

		// Drawing, and the near and visible flags; every frame.
		virtual void draw() {}

		// Once after the whole map is loaded: copies the neighbours it needs out of the tables.
		virtual void link() {}

		Float3 m_position;
		Float3 m_size;
		Float3 m_velocity;
		orx::int32 m_state = 0; // 0 always means destroyed, used up or dead
		float m_radius = 0.0f;
		bool m_isNear = false;
		bool m_isVisible = false;
		bool m_isDead = false; // the stage drops the table entry at the end of the frame

	protected:
		// A charger's frame between its move and its collision tests: while the player lives,
		// charge() drives a charge under way and then detect() watches for the player; a knocked
		// charger then shows knockColour and turns idle once it has come to rest.
		template <class Charge, class Detect>
		void pursuePlayer(const Object* player, Charge charge, Detect detect, orx::ColorF& lightColour,
			const orx::ColorF& knockColour)
		{
			if (player && player->m_state != 0)
			{
				charge();
				detect();
			}
			if (m_state == EnemyState::Knocked)
			{
				lightColour = knockColour;
				if (m_velocity.x == 0 && m_velocity.y == 0)
				{
					m_state = EnemyState::Idle;
				}
			}
		}
	};

	// Non-owning actors by id; an id is the number of entries when the actor was inserted.
	class ObjectTable
	{
	public:
		orx::int32 insert(Object* object);

		// Null when absent.
		Object* find(orx::int32 id) const;

		orx::int32 size() const { return static_cast<orx::int32>(m_entries.size()); }

		// Drops the entries whose actor is dead (the actors themselves stay with their owner).
		void purgeDead();

		void clear() { m_entries.clear(); }

		template <class F>
		void forEach(F f) const
		{
			for (const auto& [id, object] : m_entries)
			{
				f(*object);
			}
		}

	private:
		std::map<orx::int32, Object*> m_entries;
	};

	using ObjectList = std::vector<Object*>;

	extern ObjectTable g_players;
	extern ObjectTable g_blocks;
	extern ObjectTable g_enemies;
	extern ObjectTable g_walls;
	extern ObjectTable g_items;
	extern ObjectTable g_bosses;

	extern orx::int32 g_stageIndex;
	extern float g_stageDetectRange;
	extern orx::int32 g_pauseState;

	void PurgeDeadPlayers();
	void PurgeDeadBlocks();
	void PurgeDeadEnemies();
	void PurgeDeadWalls();
	void PurgeDeadItems();
	void PurgeDeadBosses();

	void CollectBlocks(ObjectList& list);
	void CollectWalls(ObjectList& list);
	void CollectEnemies(ObjectList& list);
	void CollectBosses(ObjectList& list);
	void CollectItems(ObjectList& list);

	// The player with id 0, or null on a map without one.
	Object* FindPlayer();

	// The boss with id 0, or null.
	Object* FindBoss();

	// The squared distance of the distance rule, in float.
	float DistanceSquared(const Float3& a, const Float3& b);

	// Near within 400 units and visible within 1600 of the player (strict); without a player
	// both are measured from the origin the stage camera starts at.
	void ApplyDistanceRule(Object& object, bool setNear = true);

	// Box tests of a moving actor a against b: each axis within its bound, inclusive.
	bool HitsBox(const Object& a, const Object& b);
	bool HitsBoxSweptX(const Object& a, const Object& b);
	bool HitsBoxSweptY(const Object& a, const Object& b);

	// (r_a + r_b)^2 > d^2.
	bool HitsSphere(const Object& a, const Object& b);

	orx::Vec3 ToVec3(const Float3& v);

	// Each velocity component strictly between -3 and 3 becomes 0 (x and y; z is left alone).
	void StopSlowAxes(Float3& velocity);

	// (r, g, b, 1) with each channel a uniform integer 0..max, drawn in that order.
	orx::ColorF RandomColour(int max);
}
