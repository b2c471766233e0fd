// CTitle and its floating lights.
#include "game/scenes/Title.hpp"
#include <random>
#include "game/GameAssets.hpp"
#include "game/SceneManager.hpp"

namespace hue
{
	// Runs the title screen: ten coloured lights drift in front of a background box while the text
	// waits for Enter. CTitle's update moves and applies the lights, draws the box and the text,
	// and after Enter passes its fade value to FadeOutStep once per frame. The same value lowers
	// the music's volume, so picture and sound go out together. When the step returns true, the
	// music stops and the menu becomes the next scene.
	FloatingLight::FloatingLight(const orx::uint32 lightSlot) : slot(lightSlot)
	{
		auto& random = orx::GetRandomEngine();
		std::uniform_real_distribution<float> speed(-10.0f, 10.0f);
		// At least 3 units per frame on each axis.
		const auto away = [](const float v) { return v < 0 ? v - 3 : v + 3; };
		// Shifts the random speed away from zero: -0.5 becomes -3.5 and 9 becomes 12.
		velocity.x = away(speed(random));
		velocity.y = away(speed(random));
		light.colour = RandomColour(10);
		light.kind = 1;
		light.range = 50;
		light.sphereRadius = 20;
		light.position = position;
	}

	FloatingLightSet::FloatingLightSet()
	{
		for (orx::uint32 i = 0; i < 10; ++i)
		{
			m_lights.push_back(std::make_unique<FloatingLight>(i));
		}
	}

	void FloatingLightSet::update()
	{
		for (const auto& l : m_lights)
		{
			l->position.x += l->velocity.x;
			l->position.y += l->velocity.y;
			l->position.z += l->velocity.z;
			// Tested after the move, so a light overshoots by up to one step: 648 + 5 gives 653,
			// then the reversed speed brings it back to 648.
			if (l->position.x < -650 || l->position.x > 650)
			{
				l->velocity.x = -l->velocity.x;
			}
			if (l->position.y < -300 || l->position.y > 300)
			{
				l->velocity.y = -l->velocity.y;
			}
		}
		for (const auto& l : m_lights)
		{
			l->light.position = l->position;
			l->light.apply(l->slot);
		}
	}

	bool FadeOutStep(double& fade, const bool addFirst)
	{
		const orx::Rect screen(0, 0, 1280, 600);
		if (addFirst)
		{
			fade += 0.03;
		}
		if (!addFirst || fade <= 1)
		{
			screen.draw(orx::ColorF(0, 0, 0, fade).toColor());
		}
		if (!addFirst)
		{
			fade += 0.03;
		}
		// Starting from 0, the 33rd call brings the fade to about 0.99 and the 34th takes it past
		// 1.
		if (fade > 1)
		{
			screen.draw(orx::Color(0, 0, 0, 255));
			return true;
		}
		return false;
	}

	void DrawBackBox()
	{
		orx::Box(orx::Vec3(0, 0, 1050), orx::Vec3(2000, 1000, 10)).draw(orx::TextureAsset(Assets::BackGraphic));
	}

	void SetBackBoxCamera(const double fov)
	{
		orx::Camera camera;
		camera.eye = orx::Vec3(0, 0, -100);
		camera.focus = orx::Vec3(0, 0, 0);
		camera.up = orx::Vec3(0, 1, 0);
		camera.fov = fov;
		camera.nearZ = 100;
		camera.farZ = 10000;
		orx::Scene3D::SetCamera(camera);
	}

	CTitle::CTitle() : m_pushFont(50, u"Georgia"), m_titleFont(100, u"Georgia")
	{
		SetBackBoxCamera(35);
		orx::SoundAsset(Assets::BGM).play();
	}

	void CTitle::update()
	{
		const orx::SoundAsset bgm(Assets::BGM);
		bgm.setVolume(1 - m_fade);
		orx::SoundAsset(Assets::Get).setVolume(0.3);
		m_lights.update();
		DrawBackBox();
		m_titleFont.drawCenter(u"Hue Duel", orx::Vec2(640, 200), orx::Color::FromPacked(0xff00d7ff), 1.0);
		m_pushFont.drawCenter(u"Push Enter", orx::Vec2(640, 500), orx::Color::FromPacked(0xff8080f0), 1.0);
		// Once the fade runs, further presses are ignored and the sound is not played again.
		if (orx::Input::KeyEnter.clicked() && !m_fading)
		{
			m_fading = true;
			orx::SoundAsset(Assets::Get).playMulti(1.0);
		}
		if (m_fading && FadeOutStep(m_fade, true))
		{
			bgm.stop();
			g_nextScene = SceneKind::Menu;
		}
	}
}
