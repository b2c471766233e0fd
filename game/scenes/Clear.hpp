// CClear: the cleared stage's fireworks of light; Enter leads back to the menu.
#pragma once
#include <memory>
#include <vector>
#include "engine/api/Orvex.hpp"
#include "game/Scene.hpp"
#include "game/actors/GlowLight.hpp"

namespace hue
{
	struct FireworkSpark
	{
		Float3 position;
		float speedX = 20.0f;
		float speedY = 20.0f;
		orx::int32 age = 0;
		orx::int32 index = 0; // direction index * 5 degrees, and its light slot
		bool dead = false;
		GlowLight light;
	};

	class CClear : public Scene
	{
	public:
		static constexpr orx::int32 SparksPerBurst = 72;
		static constexpr orx::int32 SparkLifetime = 90;

		CClear();

		void update() override;

		orx::Font m_clearFont;
		orx::Font m_pushFont;
		std::vector<std::unique_ptr<FireworkSpark>> m_sparks;

	private:
		void updateFireworks();
		void drawTexts() const;
	};
}
