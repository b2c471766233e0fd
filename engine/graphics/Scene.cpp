// CD3D11Scene: the 3D scene.
#include "engine/graphics/Scene.hpp"
#include "engine/api/Log.hpp"

namespace orx
{
	template <>
	IOrvexScene* createComponent<IOrvexScene>()
	{
		return new CD3D11Scene();
	}

	bool CD3D11Scene::init(platform::gpu::Device*, platform::gpu::Context*, const Point& size)
	{
		m_camera.setAspect(Vec2(size.x, size.y));
		return true;
	}

	const Mesh& CD3D11Scene::builtinMesh(uint32)
	{
		return m_nullMesh;
	}

	void CD3D11Scene::setCamera(const Camera& camera)
	{
		m_camera.setCamera(camera);
	}

	const SceneCamera& CD3D11Scene::getCamera()
	{
		return m_camera;
	}

	void CD3D11Scene::setAmbientLight(const ColorF& color)
	{
		m_ambient = color;
	}

	const ColorF& CD3D11Scene::getAmbientLight()
	{
		return m_ambient;
	}

	void CD3D11Scene::setLight(const uint32 index, const Light& light)
	{
		if (index < Scene3D::MaxLights)
		{
			m_lights[index] = light;
		}
	}

	Light& CD3D11Scene::getLight(const uint32 index)
	{
		if (index < Scene3D::MaxLights)
		{
			return m_lights[index];
		}
		m_scratchLight = Light();
		return m_scratchLight;
	}

	void CD3D11Scene::setFog(const Fog& fog)
	{
		m_fog = fog;
	}

	const Fog& CD3D11Scene::getFog()
	{
		return m_fog;
	}

	void CD3D11Scene::setFXAAQuality(const int32 level)
	{
		if (level < 0 || level > 3)
		{
			Log(1, u"CD3D11Scene: FXAA の品質は 0 から 3 の範囲で指定してください。");
			return;
		}
		m_fxaaQuality = level;
	}
}
