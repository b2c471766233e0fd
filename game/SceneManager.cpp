// CSceneManager: logo, switching and fade-in, by g_sceneState.
#include "game/SceneManager.hpp"
#include "game/GameAssets.hpp"
#include "game/scenes/Clear.hpp"
#include "game/scenes/Menu.hpp"
#include "game/scenes/Stage.hpp"
#include "game/scenes/Title.hpp"

namespace hue
{
	orx::int32 g_nextScene = SceneKind::Title;
	orx::int32 g_sceneState = SceneManagerState::Logo;

	std::unique_ptr<Scene> CreateScene(const orx::int32 kind)
	{
		switch (kind)
		{
		case SceneKind::Menu:
			return std::make_unique<CMenu>();
		case SceneKind::Stage:
			return std::make_unique<CStage>();
		case SceneKind::Clear:
			return std::make_unique<CClear>();
		default:
			// Title and any unknown kind both end here, so the result is never null.
			return std::make_unique<CTitle>();
		}
	}

	CSceneManager::CSceneManager()
	{
		// Both globals outlive the manager, so they are reset for a new manager to begin with the
		// logo again.
		g_nextScene = SceneKind::Title;
		g_sceneState = SceneManagerState::Logo;
	}

	void CSceneManager::update()
	{
		switch (g_sceneState)
		{
		case SceneManagerState::Logo:
			updateLogo();
			break;
		case SceneManagerState::Switch:
			switchScene();
			break;
		default:
			runScene();
			break;
		}
	}

	void CSceneManager::updateLogo()
	{
		m_logoFrames += 1;
		// The logo stays opaque for 59 frames, then loses 0.01 a frame, which takes about a
		// hundred more.
		if (m_logoFrames >= 60)
		{
			m_logoAlpha -= 0.01;
		}
		if (m_logoAlpha <= 0)
		{
			// The state is read at the top of update, so the switch itself happens on the next
			// frame.
			g_sceneState = SceneManagerState::Switch;
		}
		const orx::Color colour = orx::ColorF(1, 1, 1, m_logoAlpha).toColor();
		orx::Rect(0, 0, 1280, 600).draw(colour);
		orx::TextureAsset(Assets::Logo).resize(500, 500).draw(orx::Vec2(390, 50), colour);
	}

	void CSceneManager::switchScene()
	{
		// The lights stay as the old scene left them until the new one sets its own.
		m_current.reset();
		// The old scene's destructor has finished before this constructor runs, so the two scenes
		// never overlap in the globals they share.
		m_current = CreateScene(g_nextScene);
		m_fade = 1.0;
		m_fading = true;
		m_currentKind = g_nextScene;
		g_sceneState = SceneManagerState::Run;
	}

	void CSceneManager::runScene()
	{
		m_current->update();
		if (m_fading)
		{
			// Drawn after the scene so that the black lies over it. From 1.0 in steps of 0.03 the
			// fade falls below zero after 34 frames.
			orx::Rect(0, 0, 1280, 600).draw(orx::ColorF(0, 0, 0, m_fade).toColor());
			m_fade -= 0.03;
			if (m_fade < 0)
			{
				m_fading = false;
			}
		}
		// Only a change of kind is noticed here. Rebuilding a scene of the same kind needs
		// g_sceneState set to Switch directly.
		if (g_nextScene != m_currentKind)
		{
			g_sceneState = SceneManagerState::Switch;
		}
	}
}
