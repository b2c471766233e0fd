// System: forwards to the System component.
#include "engine/api/System.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::System
{
	bool Update()
	{
		IOrvexSystem* system = OrvexEngine::GetSystem();
		return system && system->update();
	}
}
