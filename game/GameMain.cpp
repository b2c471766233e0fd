// GameMain and the frame pacing.
#include "game/GameMain.hpp"
#include <chrono>
#include <thread>

namespace hue
{
	// An empty function object is replaced by the default clock or sleep. The stopwatch start is
	// read through m_clock, so m_clock has to stay declared before m_stopwatchStart in the class.
	FrameTimer::FrameTimer(Clock clock, Sleeper sleeper)
		: m_clock(clock ? std::move(clock) : Clock(&orx::ElapsedMilliseconds)),
		  m_sleep(sleeper ? std::move(sleeper) : Sleeper([](const orx::int32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })),
		  m_stopwatchStart(m_clock())
	{
	}

	orx::int32 FrameTimer::now() const
	{
		// Unsigned subtraction keeps the elapsed time right even when the clock itself wraps
		// between the two readings.
		return static_cast<orx::int32>(m_clock() - m_stopwatchStart);
	}

	void FrameTimer::beginFrame()
	{
		if (m_frameCount == 0)
		{
			m_startMs = now();
		}
		// A new window starts from the present time, so lateness from the last 30 frames is
		// dropped rather than caught up.
		if (m_frameCount == 30)
		{
			m_startMs = now();
			m_frameCount = 0;
		}
		m_frameCount += 1;
	}

	void FrameTimer::endFrame()
	{
		// In the stopwatch's 32-bit wrapping arithmetic: past 2^31 ms the readings turn negative.
		const orx::uint32 due = static_cast<orx::uint32>(m_frameCount * 1000 / 30) + static_cast<orx::uint32>(m_startMs);
		// On the first frame of a window the count is 1, so it is due 33 ms after the start; if 10
		// ms have passed, the wait is 23. A late frame gives a negative wait and does not sleep.
		const orx::int32 wait = static_cast<orx::int32>(due - static_cast<orx::uint32>(now()));
		if (wait > 0)
		{
			m_sleep(wait);
		}
	}

	GameHolder::GameHolder(FrameTimer::Clock clock, FrameTimer::Sleeper sleeper)
	{
		m_assets = std::make_unique<GameAssets>();
		m_sceneManager = std::make_unique<CSceneManager>();
		m_timer = std::make_unique<FrameTimer>(std::move(clock), std::move(sleeper));
	}

	void GameHolder::frame()
	{
		m_timer->beginFrame();
		m_sceneManager->update();
		m_timer->endFrame();
	}

	void GameMain()
	{
		orx::Window::Resize(1280, 600);
		orx::Window::SetTitle(u"Hue Duel");
		orx::Graphics::SetBackground(orx::Color::FromPacked(0xff000000));
		GameHolder holder;
		while (orx::System::Update())
		{
			holder.frame();
		}
		// The scene goes first: it empties the actor tables.
		holder.m_sceneManager.reset();
	}
}
