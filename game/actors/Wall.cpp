// CWall: a hit wall bursts into 400 cubes that fly on the way it was pushed and fade out.
#include "game/actors/Wall.hpp"
#include <random>
#include "game/GameAssets.hpp"

namespace hue
{
	namespace
	{
		// The fragment speed on one axis from four times the wall's speed on it.
		float FragmentSpeed(const float w, const float u)
		{
			// An axis without push scatters evenly from -20 to 20. Otherwise 10 to 20 is taken off
			// the magnitude: a wall hit at 15 gives w = 60 and fragments between 40 and 50, and
			// -60 mirrors that.
			if (w == 0.0f)
			{
				return 40 * u - 20;
			}
			if (w >= 1.0f)
			{
				return w - (10 * u + 10);
			}
			if (w <= -1.0f)
			{
				return w + (10 * u + 10);
			}
			return w;
		}
	}

	CWall::CWall(const Float3& position)
	{
		m_position = position;
		m_size = { 100, 100, 100 };
		m_state = Intact;
	}

	void CWall::shatter()
	{
		auto& random = orx::GetRandomEngine();
		std::uniform_int_distribution<int> divisor(10, 25);
		std::uniform_int_distribution<int> lifetime(30, 60);
		std::uniform_real_distribution<float> unit(0.0f, 1.0f);
		// A grid of 20 by 20 start points, offset from the centre by -50 to 45 on each axis.
		// Fragment edges range from 100 / 25 = 4 to 100 / 10 = 10.
		for (int j = 0; j < 100; j += 5)
		{
			for (int i = 0; i < 100; i += 5)
			{
				WallFragment fragment;
				const int n = divisor(random);
				fragment.lifetime = lifetime(random);
				fragment.size = 100.0f / n;
				fragment.position = { m_position.x + i - m_size.x / 2, m_position.y + j - m_size.y / 2, m_position.z };
				fragment.velocity.x = FragmentSpeed(4 * m_velocity.x, unit(random));
				fragment.velocity.y = FragmentSpeed(4 * m_velocity.y, unit(random));
				m_fragments.push_back(fragment);
			}
		}
		orx::SoundAsset(Assets::BlockExplosion).playMulti(0.5);
		m_state = Shattered;
	}

	void CWall::update()
	{
		// Shattering comes first, so new fragments take their first step in this same call. The
		// loop below does not look at the wall's state, which keeps them flying after the wall is
		// Shattered.
		if (m_state == Hit)
		{
			shatter();
		}
		auto& random = orx::GetRandomEngine();
		std::uniform_real_distribution<float> slowing(0.9f, 1.0f);
		for (WallFragment& f : m_fragments)
		{
			f.velocity.x *= slowing(random);
			f.velocity.y *= slowing(random);
			f.position = { f.position.x + f.velocity.x, f.position.y + f.velocity.y, f.position.z + f.velocity.z };
			f.age += 1;
			f.dead = f.age >= f.lifetime;
		}
		// Expired fragments are erased after the loop, since erasing inside it would invalidate
		// the iteration.
		std::erase_if(m_fragments, [](const WallFragment& f) { return f.dead; });
	}

	void CWall::draw()
	{
		const orx::TextureAsset texture(Assets::Wall);
		if (m_state == Intact)
		{
			ApplyDistanceRule(*this);
			if (m_isVisible)
			{
				orx::Box(ToVec3(m_position), ToVec3(m_size)).draw(texture);
			}
		}
		for (const WallFragment& f : m_fragments)
		{
			orx::Box(ToVec3(f.position), f.size).draw(texture);
		}
	}
}
