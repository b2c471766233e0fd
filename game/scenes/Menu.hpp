// CMenu: the menu page, the stage select and the rules page.
#pragma once
#include "engine/api/Orvex.hpp"
#include "game/Scene.hpp"

namespace hue
{
	class CMenu : public Scene
	{
	public:
		static constexpr orx::int32 MenuPage = 0;
		static constexpr orx::int32 StageSelectPage = 1;
		static constexpr orx::int32 RulePage = 2;

		CMenu();

		void update() override;

		orx::Font m_titleFont;
		orx::Font m_ruleFont;
		orx::ColorF m_stageSelectColour;
		orx::ColorF m_ruleColour;
		orx::int32 m_menuSelection = 0;
		orx::int32 m_page = MenuPage;
		orx::int32 m_stageSelection = 0;

	private:
		void updateMenuPage();
		void updateStageSelectPage();
		void updateRulePage();
		// Back to a page once the fade has ended.
		void endFade(orx::int32 page);
	};
}
