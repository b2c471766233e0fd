// CClear: a ring of 72 lights bursts from the centre every 90 frames.
#include "game/scenes/Clear.hpp"
#include <cmath>
#include "game/GameAssets.hpp"
#include "game/SceneManager.hpp"
#include "game/scenes/Title.hpp"

namespace hue
{
	// Draws the backdrop, advances the ring of lights and writes the texts over it each frame.
	// Enter only sets a flag; from then on the fade advances frame by frame, and its end stops
	// both tracks and requests the menu. The sparks of a burst share one age, so the ring vanishes
	// as a whole and the next frame builds a new one.
	CClear::CClear() : m_clearFont(100, u"Georgia"), m_pushFont(60, u"Georgia")
	{
		SetBackBoxCamera(30);
	}

	void CClear::update()
	{
		DrawBackBox();
		updateFireworks();
		drawTexts();
		if (orx::Input::KeyEnter.clicked())
		{
			m_fading = true;
		}
		if (m_fading && FadeOutStep(m_fade, true))
		{
			orx::SoundAsset(Assets::Inve).stop();
			orx::SoundAsset(Assets::BGM).stop();
			g_nextScene = SceneKind::Menu;
		}
	}

	void CClear::updateFireworks()
	{
		const orx::ColorF colour = RandomColour(3);
		// The list is either full or empty here, because all sparks expire together. A refill
		// therefore never mixes two bursts.
		if (m_sparks.size() != SparksPerBurst)
		{
			for (orx::int32 i = 0; i < SparksPerBurst; ++i)
			{
				auto spark = std::make_unique<FireworkSpark>();
				spark->position = { 0, 0, 1000 };
				spark->index = i;
				spark->light.colour = colour;
				spark->light.kind = 1;
				spark->light.range = 50;
				spark->light.sphereRadius = 0;
				m_sparks.push_back(std::move(spark));
			}
		}
		// This is 5 degrees in radians, so 72 directions close the circle.
		const double step = 0.08726646259971647;
		for (const auto& s : m_sparks)
		{
			// The speed decays from 20 by one percent a frame, which carries a spark about 1179
			// units out in its 90 frames.
			s->speedX *= 0.99f;
			s->speedY *= 0.99f;
			s->position.x += static_cast<float>(std::cos(s->index * step) * s->speedX);
			s->position.y += static_cast<float>(std::sin(s->index * step) * s->speedY);
			s->age += 1;
			s->dead = s->age >= SparkLifetime;
			s->light.position = s->position;
			s->light.apply(static_cast<orx::uint32>(s->index));
		}
		std::erase_if(m_sparks, [](const std::unique_ptr<FireworkSpark>& s) { return s->dead; });
	}

	void CClear::drawTexts() const
	{
		m_clearFont.drawCenter(u"Clear", orx::Vec2(640, 350), orx::Color::FromPacked(0xff8ce6f0), 3.0);
		m_pushFont.drawCenter(u"Push Enter", orx::Vec2(640, 500), orx::Color::FromPacked(0xff8080f0), 2.0);
	}
}
