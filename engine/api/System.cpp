// System: forwards to the System and Profiler components.
#include "engine/api/System.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::System
{
	bool Update()
	{
		// Without a System component this gives false, so a loop that runs on Update ends.
		IOrvexSystem* system = OrvexEngine::GetSystem();
		return system && system->update(false);
	}

	// This and the three calls below need the System component to exist, since the pointer is used
	// directly.
	void Exit()
	{
		OrvexEngine::GetSystem()->exit();
	}

	void SetExitEventMask(const uint32 mask)
	{
		OrvexEngine::GetSystem()->setExitEventMask(mask);
	}

	uint32 GetLastExitEvent()
	{
		return OrvexEngine::GetSystem()->getLastExitEvent();
	}

	uint32 GetFrameCount()
	{
		return OrvexEngine::GetSystem()->getFrameCount();
	}
}

namespace orx
{
	bool WaitKey()
	{
		IOrvexSystem* system = OrvexEngine::GetSystem();
		// Only the argument differs from System::Update, which passes false.
		return system && system->update(true);
	}
}

namespace orx::Profiler
{
	int32 FPS()
	{
		return OrvexEngine::GetProfiler()->getFPS();
	}
}
