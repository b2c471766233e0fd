// Scene3D: the public 3-D functions over the scene component.
#include "engine/api/Scene3D.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
#include "engine/graphics/SceneCamera.hpp"

namespace orx
{
	namespace
	{
		// Index 1 is the cube and 2 the sphere, as the draw functions below use them. Without a
		// scene nothing is queued.
		void AddBuiltin(const uint32 index, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color,
			const Optional<Renderer>& renderer)
		{
			if (IOrvexScene* scene = OrvexEngine::GetScene())
			{
				scene->addMesh(scene->builtinMesh(index), texture, world, color, renderer);
			}
		}

		Vec2 MainSize()
		{
			IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
			// Falls back to a size of 0 by 0 without the graphics component.
			const Point size = graphics ? graphics->getRenderTargetSize() : Point(0, 0);
			return Vec2(size.x, size.y);
		}
	}

	const Box& Box::draw(const ColorF& color, const Optional<Renderer>& renderer) const
	{
		// The mesh is a unit cube, so the full edge lengths serve directly as the scale: size (2,
		// 1, 1) gives a box 2 wide.
		AddBuiltin(1, none, worldMatrix(size, rotation, center), color, renderer);
		return *this;
	}

	const Box& Box::draw(const Texture& texture, const ColorF& color, const Optional<Renderer>& renderer) const
	{
		AddBuiltin(1, texture, worldMatrix(size, rotation, center), color, renderer);
		return *this;
	}

	const Sphere& Sphere::draw(const ColorF& color, const Optional<Renderer>& renderer) const
	{
		// The radius scales all three axes alike: radius 3 gives (3, 3, 3), a sphere 6 across.
		AddBuiltin(2, none, worldMatrix(Vec3(radius, radius, radius), rotation, center), color, renderer);
		return *this;
	}
}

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
		// The valid indices are 0 to 127.
		if (index >= MaxLights)
		{
			return;
		}
		if (IOrvexScene* scene = OrvexEngine::GetScene())
		{
			scene->setLight(index, light);
		}
	}

	Vec3 Unproject(const Vec2& pixel, const double depth)
	{
		IOrvexScene* scene = OrvexEngine::GetScene();
		if (!scene)
		{
			return Vec3();
		}
		// Runs the projection backwards with the inverse matrix of the camera the scene holds now,
		// so call SetCamera first for a new view.
		return UnprojectPoint(pixel, depth, MainSize(), scene->getCamera().inverseViewProjection());
	}

	Ray ScreenToRay(const Vec2& pixel)
	{
		IOrvexScene* scene = OrvexEngine::GetScene();
		if (!scene)
		{
			return Ray();
		}
		const SceneCamera& camera = scene->getCamera();
		// The ray needs both the eye, where it starts, and the inverse matrix, which turns the
		// pixel into a direction.
		return ScreenRay(pixel, MainSize(), camera.camera().eye, camera.inverseViewProjection());
	}
}
