// CTitle: the game's name over drifting coloured lights; Enter leads to the menu.
#pragma once
#include <memory>
#include <vector>
#include "engine/api/Orvex.hpp"
#include "game/Scene.hpp"
#include "game/actors/GlowLight.hpp"

namespace hue
{
	struct FloatingLight
	{
		explicit FloatingLight(orx::uint32 slot);

		Float3 position{ 0, 0, 1000 };
		Float3 velocity;
		GlowLight light;
		orx::uint32 slot = 0;
	};

	class FloatingLightSet
	{
	public:
		FloatingLightSet();

		// Moves every light, bounces it off the screen's bounds, then applies them all.
		void update();

		std::vector<std::unique_ptr<FloatingLight>> m_lights;
	};

	// The fade to black the title, menu and clear scenes end with: one step, drawn on top.
	// True when the fade has passed 1 (the scene then acts); addFirst picks the title's and the
	// clear scene's order (add, then draw) over the menu's (draw, then add).
	bool FadeOutStep(double& fade, bool addFirst);

	class CTitle : public Scene
	{
	public:
		CTitle();

		void update() override;

		FloatingLightSet m_lights;
		orx::Font m_pushFont;
		orx::Font m_titleFont;
	};

	// The background picture on a box behind the title's and the clear scene's lights.
	void DrawBackBox();

	// The camera that looks at that box, with a vertical field of view in degrees.
	void SetBackBoxCamera(double fov);
}
