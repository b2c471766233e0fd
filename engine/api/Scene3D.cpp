// Scene3D: the public 3-D functions over the scene component.
#include "engine/api/Scene3D.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Scene3D
{
	void SetCamera(const Camera& camera)
	{
		if (IOrvexScene* scene = OrvexEngine::GetScene())
		{
			scene->setCamera(camera);
		}
	}

	void SetLight(const uint32 index, const Light& light)
	{
		if (index >= MaxLights)
		{
			return;
		}
		if (IOrvexScene* scene = OrvexEngine::GetScene())
		{
			scene->setLight(index, light);
		}
	}
}
