// CMenu: its three pages, selections and fades.
#include "game/scenes/Menu.hpp"
#include "game/GameAssets.hpp"
#include "game/SceneManager.hpp"
#include "game/actors/Object.hpp"
#include "game/scenes/Title.hpp"

namespace hue
{
	namespace
	{
		// Shows one of three pages per frame, chosen by m_page, over a shared background. Leaving
		// a page for another sets m_fading, and once the fade ends endFade() switches the page.
		// Choosing a stage skips the fade: it stores the index and requests the stage scene
		// directly. The selections and the two label colours live in the scene, so they survive
		// page changes.
		const orx::Color Orange = orx::Color::FromPacked(0xff0045ff);

		const char16_t* const RuleText =
			u"プレイヤーは球体、敵も球体になっています。\n"
			u"能力として変色(モード切替)ができます！\n"
			u"緑・通常モード ・ 赤：攻撃モード ・ 青：逃げるモード \n"
			u"Z・緑、X・赤、C・青 に変色(モード切替)します\n"
			u"モードを切り替え、最後に構えてるボスを倒そう！\n"
			u"\t\t【BackSpace】 → もどる";
	}

	CMenu::CMenu()
		: m_titleFont(100, u"Georgia"), m_ruleFont(30, orx::Typeface::Bold),
		  m_stageSelectColour(Orange), m_ruleColour(Orange)
	{
		// Opacity marks the selection: 1.0 for the chosen entry and 0.3 for the other. These
		// values must match the initial m_menuSelection of 0.
		m_stageSelectColour.a = 1.0;
		m_ruleColour.a = 0.3;
		orx::SoundAsset(Assets::Inve).play();
	}

	void CMenu::update()
	{
		orx::SoundAsset(Assets::Inve).setVolume(0.7);
		orx::SoundAsset(Assets::Get).setVolume(0.3);
		orx::TextureAsset(Assets::BackGraphic).resize(1280, 600).draw(orx::Vec2(0, 0), orx::ColorF(1, 1, 1, 0.5).toColor());
		switch (m_page)
		{
		case StageSelectPage:
			updateStageSelectPage();
			break;
		case RulePage:
			updateRulePage();
			break;
		default:
			updateMenuPage();
			break;
		}
	}

	void CMenu::endFade(const orx::int32 page)
	{
		// All three change together. A leftover fade value would make the next page's fade start
		// where this one ended.
		m_page = page;
		m_fading = false;
		m_fade = 0;
	}

	void CMenu::updateMenuPage()
	{
		m_titleFont.drawCenter(u"Menu", orx::Vec2(640, 100), orx::Color::FromPacked(0xffff0000), 1.0);
		m_titleFont.drawCenter(u"StageSelect", orx::Vec2(640, 300), m_stageSelectColour.toColor(), 1.0);
		m_titleFont.drawCenter(u"Rule", orx::Vec2(640, 500), m_ruleColour.toColor(), 1.0);
		if (m_fading)
		{
			// The target is read from the selection only when the fade ends. The return below
			// ignores input until then, so the selection cannot change during the fade.
			if (FadeOutStep(m_fade, false))
			{
				endFade(m_menuSelection == 0 ? StageSelectPage : RulePage);
			}
			return;
		}
		if (orx::Input::KeyEnter.clicked())
		{
			m_fading = true;
			orx::SoundAsset(Assets::Get).playMulti(1.0);
		}
		// This still runs in the frame Enter is clicked, so an arrow pressed in that same frame
		// counts.
		if (orx::Input::KeyUp.clicked())
		{
			m_menuSelection = 0;
			m_stageSelectColour.a = 1.0;
			m_ruleColour.a = 0.3;
		}
		else if (orx::Input::KeyDown.clicked())
		{
			m_menuSelection = 1;
			m_stageSelectColour.a = 0.3;
			m_ruleColour.a = 1.0;
		}
	}

	void CMenu::updateStageSelectPage()
	{
		m_titleFont.drawCenter(u"StageSelect", orx::Vec2(640, 100), m_stageSelectColour.toColor(), 1.0);
		const orx::String* const pictures[] = { &Assets::Map1, &Assets::Map2, &Assets::Map3, &Assets::Map4 };
		for (int i = 0; i < 4; ++i)
		{
			orx::TextureAsset(*pictures[i]).resize(200, 200).draw(orx::Vec2(100 + 290 * i, 300));
		}
		// Uses the same spacing as the pictures, with left edges at 100, 390, 680 and 970, so the
		// frame surrounds the selected one.
		orx::RectF(100 + 290 * m_stageSelection, 300, 200, 200).drawFrame(3, 0, orx::Color::FromPacked(0xff00ffff));
		if (m_fading)
		{
			if (FadeOutStep(m_fade, false))
			{
				endFade(MenuPage);
			}
			return;
		}
		if (orx::Input::KeyLeft.clicked())
		{
			// The selection stops at 0 and 3 instead of wrapping, which keeps it a valid index for
			// the four maps.
			if (m_stageSelection > 0)
			{
				m_stageSelection -= 1;
			}
		}
		else if (orx::Input::KeyRight.clicked() && m_stageSelection < 3)
		{
			m_stageSelection += 1;
		}
		if (orx::Input::KeyEnter.clicked())
		{
			orx::SoundAsset(Assets::Inve).stop();
			orx::SoundAsset(Assets::Get).playMulti(1.0);
			// CStage reads this index in its constructor, so it has to be set before the scene
			// changes.
			g_stageIndex = m_stageSelection;
			g_nextScene = SceneKind::Stage;
		}
		if (orx::Input::KeyBackspace.clicked())
		{
			m_fading = true;
		}
	}

	void CMenu::updateRulePage()
	{
		// Overrides the 0.7 set in update(), tying the music volume on this page to the fade.
		orx::SoundAsset(Assets::Inve).setVolume(1 - m_fade);
		m_titleFont.drawCenter(u"Rule", orx::Vec2(640, 100), m_ruleColour.toColor(), 1.0);
		m_ruleFont.drawCenter(RuleText, orx::Vec2(640, 400), orx::Color::FromPacked(0xff20a5da), 1.0);
		if (orx::Input::KeyBackspace.clicked() && !m_fading)
		{
			m_fading = true;
		}
		if (m_fading && FadeOutStep(m_fade, false))
		{
			endFade(MenuPage);
		}
	}
}
