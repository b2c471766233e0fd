// Bursts and glow lights: when a burst ends and leaves its owner, how its particles speed up, the
// sound it starts, and the scene light each kind of glow light sets.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "GameFixture.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "game/actors/Explosion.hpp"
#include "game/actors/GlowLight.hpp"

using namespace hue;
using hue::test::GameFixture;
using orx::platform::audio::Mixer;

namespace
{
	// The game's fixture with the mix made on demand and the MP3 reader started, so what is
	// played can be heard.
	class EffectsTest : public GameFixture
	{
	protected:
		// Manual mode is switched on before the base fixture sets up and off only after it has
		// torn down, so the fixture's whole life runs in it. A fatal assertion here keeps the test
		// body from running, so tests may use m_mixer without a null check.
		void SetUp() override
		{
			Mixer::SetManualMode(true, 44100);
			GameFixture::SetUp();
			ASSERT_TRUE(orx::OrvexEngine::GetMP3()->init());
			m_mixer = Mixer::Active();
			ASSERT_NE(m_mixer, nullptr);
		}

		void TearDown() override
		{
			GameFixture::TearDown();
			Mixer::SetManualMode(false);
		}

		// Borrowed from Mixer::Active() and not freed here.
		Mixer* m_mixer = nullptr;
	};
}

TEST_F(EffectsTest, ABurstOfSixtyFramesFinishesOnItsSixtiethUpdateAndLeavesItsOwnerInThatFrame)
{
	ExplosionEffect root;
	root.addBurst({ 1, 2, 3 }, 10, 60, 10, 20);
	ASSERT_EQ(root.m_children.size(), 1u);
	// This refers to the child itself, so it must not be read once the child has left the list.
	// After the sixtieth update only the list is checked.
	const ExplosionEffect& burst = *root.m_children[0];
	EXPECT_TRUE(burst.m_running);
	EXPECT_EQ(burst.m_particles.size(), 10u);
	for (int update = 1; update <= 59; ++update)
	{
		root.updateBursts();
		ASSERT_EQ(root.m_children.size(), 1u) << update;
		ASSERT_FALSE(burst.m_finished) << update;
	}
	root.updateBursts();
	EXPECT_TRUE(root.m_children.empty());

	// A burst spawned without an owner can still be inspected after it has ended, which the
	// removed child above cannot.
	ExplosionEffect node;
	node.spawn({}, 1, 60, 10, 20);
	for (int update = 1; update <= 60; ++update)
	{
		node.update();
	}
	EXPECT_TRUE(node.m_finished);
	EXPECT_FALSE(node.m_running);
	EXPECT_EQ(node.m_progress, 1.0);
}

TEST_F(EffectsTest, AFinishedBurstLeavesTheOthersInTheirOrder)
{
	ExplosionEffect root;
	root.addBurst({ 1, 0, 0 }, 1, 60, 10, 20);
	root.addBurst({ 2, 0, 0 }, 1, 45, 10, 20); // ends first although it came second
	root.addBurst({ 3, 0, 0 }, 1, 60, 10, 20);
	root.addBurst({ 4, 0, 0 }, 1, 60, 10, 20);
	for (int update = 1; update <= 45; ++update)
	{
		root.updateBursts();
	}
	ASSERT_EQ(root.m_children.size(), 3u);
	// With the second burst gone the x values must be 1, 3, 4: index 1 holds 3 and index 2 holds
	// 4. Filling the gap with the last burst would give 1, 4, 3.
	for (size_t i = 0; i < 3; ++i)
	{
		EXPECT_EQ(root.m_children[i]->m_position.x, i == 0 ? 1 : i + 2) << i;
	}
}

TEST_F(EffectsTest, AParticleSpeedsUpByATenthOfAPercentInEachUpdate)
{
	ExplosionEffect node;
	node.spawn({ 100, 200, 300 }, 20, 60, 10, 20);
	// A copy, because update() changes the particles in place and the starting velocities are
	// needed for comparison.
	const std::vector<ExplosionParticle> start = node.m_particles;
	for (const ExplosionParticle& p : start)
	{
		EXPECT_GE(p.velocity.x, -20);
		EXPECT_LT(p.velocity.x, 20);
		EXPECT_EQ(p.size, 10);
	}
	// A hundred updates run past the 60 frames of the burst: the particles go on moving and
	// speeding up after it has finished.
	constexpr int Updates = 100;
	for (int update = 0; update < Updates; ++update)
	{
		node.update();
	}
	// The sum starts at k = 1 because the velocity grows before it is added to the position. For
	// 100 updates it is about 105.2, so a particle starting at 10 a frame travels about 1052.
	double travelled = 0; // sum of 1.001^k for k = 1..Updates
	for (int k = 1; k <= Updates; ++k)
	{
		travelled += std::pow(1.001, k);
	}
	for (size_t i = 0; i < start.size(); ++i)
	{
		SCOPED_TRACE(i);
		const ExplosionParticle& p = node.m_particles[i];
		const Float3& v0 = start[i].velocity;
		EXPECT_NEAR(p.velocity.x, v0.x * std::pow(1.001, Updates), 1e-3);
		EXPECT_NEAR(p.velocity.z, v0.z * std::pow(1.001, Updates), 1e-3);
		EXPECT_NEAR(p.position.y, 200 + v0.y * travelled, 0.05);
		// The acceleration is a thousandth of the velocity before the last update, hence the
		// division by 1.001 first.
		EXPECT_NEAR(p.acceleration.x, p.velocity.x / 1.001 / 1000, 1e-5);
	}
}

TEST_F(EffectsTest, ABurstPlaysTheExplosionAtHalfVolume)
{
	// Half a second at the 44100 Hz set in SetUp.
	constexpr orx::uint32 Frames = 22050;
	const orx::SoundAsset explosion(Assets::Explosion);
	ASSERT_NE(explosion.id(), 0u) << "the sound file was loaded";
	ExplosionEffect root;
	root.addBurst({}, 1, 60, 10, 20);
	const std::vector<float> burst = m_mixer->render(Frames);
	// Without this the burst's own sound could still be playing and would be mixed into the
	// full-volume reference.
	orx::OrvexEngine::GetSound()->stopMulti(explosion.id());
	explosion.playMulti(1.0);
	const std::vector<float> full = m_mixer->render(Frames);
	float loudest = 0;
	float largestError = 0;
	for (size_t i = 0; i < full.size(); ++i)
	{
		loudest = std::max(loudest, std::fabs(full[i]));
		largestError = std::max(largestError, std::fabs(burst[i] - 0.5f * full[i]));
	}
	// Rules out silence: two silent renders would also satisfy the half-volume comparison.
	EXPECT_GT(loudest, 0.05f);
	EXPECT_LT(largestError, 1e-4f);
}

TEST_F(EffectsTest, AGlowLightOfKindOneIsAPointLightOfZeroADirectionalOneAndAnyOtherSetsNone)
{
	const orx::Light before = orx::Light::Directional(orx::ColorF(0.5, 0.5, 0.5, 1), orx::Vec3(0, 0, 1));
	// A type of -1 marks the kinds that must leave the slot alone. The slot is refilled with a
	// known light for each case, so a light left by an earlier case cannot pass for an untouched
	// slot.
	const struct { orx::int32 kind; orx::int32 type; } cases[] = {
		{ 1, orx::LightType::Point },
		{ 0, orx::LightType::Directional },
		{ 2, -1 },
		{ -1, -1 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.kind);
		orx::Scene3D::SetLight(7, before);
		GlowLight light;
		light.position = { 10, 20, 30 };
		light.colour = orx::ColorF(2, 3, 4, 1);
		light.range = 50;
		light.kind = c.kind;
		light.apply(7);
		const orx::Light& set = orx::OrvexEngine::GetScene()->getLight(7);
		if (c.type == -1)
		{
			EXPECT_EQ(set.type, before.type) << "the slot keeps what it had";
			EXPECT_EQ(set.color, before.color);
			EXPECT_EQ(set.direction, before.direction);
			continue;
		}
		EXPECT_EQ(set.type, c.type);
		EXPECT_EQ(set.color, light.colour);
		if (c.type == orx::LightType::Point)
		{
			EXPECT_EQ(set.position, orx::Vec3(10, 20, 30));
			// For a range of 50 the three factors are 1, 0.04 and 0.0004, the coefficients of (1 +
			// d/50) squared.
			EXPECT_DOUBLE_EQ(set.attenuation.x, 1.0);
			EXPECT_DOUBLE_EQ(set.attenuation.y, 2.0 / 50);
			EXPECT_DOUBLE_EQ(set.attenuation.z, 1.0 / 2500);
		}
		else
		{
			// A directional light takes the position as its direction, without normalising it.
			EXPECT_EQ(set.direction, orx::Vec3(10, 20, 30));
		}
	}
}
