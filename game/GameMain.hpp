// GameMain, the game's entry, with the 30-fps pacing of its loop.
#pragma once
#include <functional>
#include <memory>
#include "engine/api/Orvex.hpp"
#include "game/GameAssets.hpp"
#include "game/SceneManager.hpp"

namespace hue
{
	// Paces the loop to 30 frames per second in windows of 30 frames; frame k of a window is due
	// at the window's start + floor(1000k / 30) ms.
	class FrameTimer
	{
	public:
		using Clock = std::function<orx::uint32()>;
		using Sleeper = std::function<void(orx::int32 ms)>;

		// The engine's millisecond clock and a thread sleep unless given.
		explicit FrameTimer(Clock clock = {}, Sleeper sleeper = {});

		// Milliseconds since the timer was made, wrapping.
		orx::int32 now() const;

		// Before the frame's work.
		void beginFrame();

		// After the frame's work: sleeps until the frame is due.
		void endFrame();

		orx::int32 m_startMs = 0;
		orx::int32 m_frameCount = 0;

	private:
		Clock m_clock;
		Sleeper m_sleep;
		orx::uint32 m_stopwatchStart = 0;
	};

	// Everything GameMain owns, built in this order.
	class GameHolder
	{
	public:
		explicit GameHolder(FrameTimer::Clock clock = {}, FrameTimer::Sleeper sleeper = {});

		// One paced frame of the scene manager.
		void frame();

		std::unique_ptr<GameAssets> m_assets;
		std::unique_ptr<FrameTimer> m_timer;
		std::unique_ptr<CSceneManager> m_sceneManager;
	};

	// Sets up the window, registers the assets and runs the scenes until System::Update ends.
	void GameMain();
}
