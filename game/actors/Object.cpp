// The actor tables, the distance rule and the collision tests.
#include "game/actors/Object.hpp"
#include <cmath>
#include <random>

namespace hue
{
	ObjectTable g_players;
	ObjectTable g_blocks;
	ObjectTable g_enemies;
	ObjectTable g_walls;
	ObjectTable g_items;
	ObjectTable g_bosses;

	orx::int32 g_stageIndex = 0;
	float g_stageDetectRange = 400.0f;
	orx::int32 g_pauseState = PauseState::Playing;

	orx::int32 ObjectTable::insert(Object* object)
	{
		// The count serves as the next id: with three entries, 0 to 2, the new one gets 3. Ids
		// therefore run without gaps while objects are only added.
		const orx::int32 id = size();
		m_entries[id] = object;
		return id;
	}

	Object* ObjectTable::find(const orx::int32 id) const
	{
		const auto it = m_entries.find(id);
		return it == m_entries.end() ? nullptr : it->second;
	}

	void ObjectTable::purgeDead()
	{
		// Only the table's pointers are removed, not the objects. Each object must still exist
		// here, since its m_isDead is read.
		std::erase_if(m_entries, [](const auto& entry) { return entry.second->m_isDead; });
	}

	void PurgeDeadPlayers() { g_players.purgeDead(); }
	void PurgeDeadBlocks() { g_blocks.purgeDead(); }
	void PurgeDeadEnemies() { g_enemies.purgeDead(); }
	void PurgeDeadWalls() { g_walls.purgeDead(); }
	void PurgeDeadItems() { g_items.purgeDead(); }
	void PurgeDeadBosses() { g_bosses.purgeDead(); }

	namespace
	{
		void Collect(const ObjectTable& table, ObjectList& list)
		{
			// Relies on ids filling 0 to size - 1, so lists are to be collected before a purge
			// leaves gaps. Entries are appended in id order after whatever the list holds.
			for (orx::int32 id = 0; id < table.size(); ++id)
			{
				list.push_back(table.find(id));
			}
		}

		bool WithinBounds(const Float3& a, const Float3& b, const float bx, const float by, const float bz)
		{
			// The bounds are inclusive, so a distance equal to the bound is a hit.
			return std::fabs(a.x - b.x) <= bx && std::fabs(a.y - b.y) <= by && std::fabs(a.z - b.z) <= bz;
		}
	}

	void CollectBlocks(ObjectList& list) { Collect(g_blocks, list); }
	void CollectWalls(ObjectList& list) { Collect(g_walls, list); }
	void CollectEnemies(ObjectList& list) { Collect(g_enemies, list); }
	void CollectBosses(ObjectList& list) { Collect(g_bosses, list); }
	void CollectItems(ObjectList& list) { Collect(g_items, list); }

	// The player is the first object put in its table; with none there the result is null.
	Object* FindPlayer() { return g_players.find(0); }

	Object* FindBoss() { return g_bosses.find(0); }

	float DistanceSquared(const Float3& a, const Float3& b)
	{
		const float dx = a.x - b.x;
		const float dy = a.y - b.y;
		const float dz = a.z - b.z;
		return (dy * dy + dx * dx) + dz * dz;
	}

	void ApplyDistanceRule(Object& object, const bool setNear)
	{
		const Object* player = FindPlayer();
		// Without a player the distance is measured from the origin.
		const float d2 = DistanceSquared(object.m_position, player ? player->m_position : Float3{});
		if (setNear)
		{
			// Near means closer than 400, as 400 * 400 = 160000.
			object.m_isNear = d2 < 160000.0f;
		}
		// Visible means closer than 1600, compared as a square in the same way. Enemies and bosses
		// also use this flag to decide whether they move.
		object.m_isVisible = d2 < 2560000.0f;
	}

	bool HitsBox(const Object& a, const Object& b)
	{
		// The extra 1 is a margin: two cubes of size 100 still hit with their centres 101 apart.
		return WithinBounds(a.m_position, b.m_position,
			a.m_size.x / 2 + b.m_size.x / 2 + 1,
			a.m_size.y / 2 + b.m_size.y / 2 + 1,
			a.m_size.z / 2 + b.m_size.z / 2 + 1);
	}

	bool HitsBoxSweptX(const Object& a, const Object& b)
	{
		// The box is widened along x by the speed and narrowed along y, so a hit is credited to
		// the axis of travel. For a of size 60 moving at (35, 10) and b of size 100, the bounds
		// are 98.5 in x and 76 in y.
		return WithinBounds(a.m_position, b.m_position,
			(b.m_size.x + std::fabs(a.m_velocity.x)) / 2 + a.m_size.x / 2 + 1,
			a.m_size.y / 2 + (b.m_size.y - std::fabs(a.m_velocity.y)) / 2 + 1,
			a.m_size.z / 2 + b.m_size.z / 2 + 1);
	}

	bool HitsBoxSweptY(const Object& a, const Object& b)
	{
		// The mirror of the x test. The same pair gives 63.5 in x and 86 in y.
		return WithinBounds(a.m_position, b.m_position,
			a.m_size.x / 2 + (b.m_size.x - std::fabs(a.m_velocity.x)) / 2 + 1,
			a.m_size.y / 2 + (b.m_size.y + std::fabs(a.m_velocity.y)) / 2 + 1,
			a.m_size.z / 2 + b.m_size.z / 2 + 1);
	}

	bool HitsSphere(const Object& a, const Object& b)
	{
		const float r = a.m_radius + b.m_radius;
		// The comparison is strict, so spheres that just touch do not hit.
		return r * r > DistanceSquared(a.m_position, b.m_position);
	}

	orx::Vec3 ToVec3(const Float3& v)
	{
		return orx::Vec3(v.x, v.y, v.z);
	}

	void StopSlowAxes(Float3& velocity)
	{
		// A speed of exactly 3 is kept, and z is left alone.
		if (velocity.x > -3 && velocity.x < 3)
		{
			velocity.x = 0;
		}
		if (velocity.y > -3 && velocity.y < 3)
		{
			velocity.y = 0;
		}
	}

	orx::ColorF RandomColour(const int max)
	{
		// Both ends are included, so a max of 3 gives channels from 0 to 3; values above 1 are
		// allowed for glowing colours.
		std::uniform_int_distribution<int> channel(0, max);
		auto& random = orx::GetRandomEngine();
		// Separate statements fix the order of the draws, which would be unspecified among the
		// arguments of one call.
		const double r = channel(random);
		const double g = channel(random);
		const double b = channel(random);
		return orx::ColorF(r, g, b, 1.0);
	}
}
