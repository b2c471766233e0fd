// The engine's random generator: the Mersenne twister parameters against a reference written
// from the algorithm's definition, and a different start in every run.
#include <array>
#include <cstdint>
#include <vector>
#include <gtest/gtest.h>
#include "engine/api/Random.hpp"
#include "engine/core/Random.hpp"

using namespace orx;

namespace
{
	// The 32-bit Mersenne twister, written out from its definition with the mt11213b set.
	class ReferenceTwister
	{
	public:
		explicit ReferenceTwister(const uint32_t seed)
		{
			m_x[0] = seed;
			for (uint32_t i = 1; i < N; ++i)
			{
				m_x[i] = 1812433253u * (m_x[i - 1] ^ (m_x[i - 1] >> 30)) + i;
			}
			m_i = N;
		}

		uint32_t next()
		{
			if (m_i == N)
			{
				for (uint32_t k = 0; k < N; ++k)
				{
					const uint32_t upper = m_x[k] & 0xFFF80000u;	// the top 32 - 19 bits
					const uint32_t lower = m_x[(k + 1) % N] & 0x0007FFFFu;	// the low 19 bits
					const uint32_t y = upper | lower;
					m_x[k] = m_x[(k + M) % N] ^ (y >> 1) ^ ((y & 1u) ? 0xccab8ee7u : 0u);
				}
				m_i = 0;
			}
			uint32_t z = m_x[m_i++];
			z ^= (z >> 11) & 0xffffffffu;
			z ^= (z << 7) & 0x31b6ab00u;
			z ^= (z << 15) & 0xffe50000u;
			z ^= z >> 17;
			return z;
		}

	private:
		static constexpr uint32_t N = 351;
		static constexpr uint32_t M = 175;
		std::array<uint32_t, N> m_x{};
		uint32_t m_i = 0;
	};
}

TEST(Random, DefaultGeneratorIsTheMt11213bTwister)
{
	static_assert(DefaultRNG::word_size == 32 && DefaultRNG::state_size == 351);
	for (const uint32_t seed : { 5489u, 0u, 1u, 0xFFFFFFFFu })
	{
		SCOPED_TRACE(seed);
		DefaultRNG engine(seed);
		ReferenceTwister reference(seed);
		// Three full twists of the state.
		for (int i = 0; i < 3 * 351 + 7; ++i)
		{
			ASSERT_EQ(engine(), reference.next()) << "draw " << i;
		}
	}
}

TEST(Random, TenThousandthDrawFromTheDefaultSeed)
{
	// The published check value of mt11213b: the 10000th output after seeding with 5489.
	DefaultRNG engine(5489u);
	ReferenceTwister reference(5489u);
	uint32_t value = 0;
	uint32_t expected = 0;
	for (int i = 0; i < 10000; ++i)
	{
		value = engine();
		expected = reference.next();
	}
	EXPECT_EQ(value, expected);
	EXPECT_EQ(value, 3809585648u);
}

TEST(Random, EveryComponentStartsFromItsOwnState)
{
	CRandom first;
	CRandom second;
	std::vector<uint32_t> a;
	std::vector<uint32_t> b;
	for (int i = 0; i < 8; ++i)
	{
		a.push_back(first.getEngine()());
		b.push_back(second.getEngine()());
	}
	EXPECT_NE(a, b);

	// Nor is it left on the fixed first seed.
	DefaultRNG fixed(5489u);
	std::vector<uint32_t> c;
	for (int i = 0; i < 8; ++i)
	{
		c.push_back(fixed());
	}
	EXPECT_NE(a, c);
	EXPECT_EQ(&first.getEngine(), &first.getEngine());
}
