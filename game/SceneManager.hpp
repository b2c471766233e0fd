// CSceneManager: the logo splash, the switch to the scene the game asks for, and its fade-in.
#pragma once
#include <memory>
#include "engine/api/Orvex.hpp"
#include "game/Scene.hpp"

namespace hue
{
	namespace SceneKind
	{
		constexpr orx::int32 Title = 0;
		constexpr orx::int32 Menu = 1;
		constexpr orx::int32 Stage = 2;
		constexpr orx::int32 Clear = 3;
	}

	namespace SceneManagerState
	{
		constexpr orx::int32 Logo = 0;
		constexpr orx::int32 Switch = 1;
		constexpr orx::int32 Run = 2;
	}

	// The scene the game wants, written by the scenes.
	extern orx::int32 g_nextScene;

	// The manager's state; the player sets Switch after its death to rebuild the stage.
	extern orx::int32 g_sceneState;

	class CSceneManager : public Scene
	{
	public:
		CSceneManager();

		void update() override;

		orx::int32 m_currentKind = SceneKind::Title;
		std::unique_ptr<Scene> m_current;
		orx::int32 m_logoFrames = 0;
		double m_logoAlpha = 1.0;

	private:
		void updateLogo();
		void switchScene();
		void runScene();
	};

	// A new scene of the kind.
	std::unique_ptr<Scene> CreateScene(orx::int32 kind);
}
