// Scene3D: the camera, lights, fog and the 3-D shapes a program draws.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Quaternion.hpp"
#include "engine/base/Ray.hpp"
#include "engine/base/Types.hpp"
#include "engine/base/Vec2.hpp"
#include "engine/base/Vec3.hpp"
#include "engine/api/Renderer.hpp"
#include "engine/api/Texture.hpp"

namespace orx
{
	struct Camera
	{
		Vec3 eye{ 0, 4, -16 };
		Vec3 focus{ 0, 1, 0 };
		Vec3 up{ 0, 1, 0 }; // need not be unit length nor perpendicular to the view
		double fov = 45; // vertical, degrees
		double nearZ = 0.1;
		double farZ = 2000;
	};

	namespace LightType
	{
		constexpr int32 Off = 0;
		constexpr int32 Directional = 1;
		constexpr int32 Point = 2;
	}

	struct Light
	{
		ColorF color{ 0, 0, 0, 0 }; // components may exceed 1
		Vec3 attenuation; // constant, linear, quadratic
		Vec3 direction; // directional lights; any length
		Vec3 position; // point lights
		int32 type = LightType::Off; // any other value acts as off

		static Light Directional(const ColorF& color, const Vec3& direction)
		{
			Light light;
			light.color = color;
			light.direction = direction;
			light.type = LightType::Directional;
			return light;
		}

		static Light Point(const ColorF& color, const Vec3& position, const Vec3& attenuation)
		{
			Light light;
			light.color = color;
			light.position = position;
			light.attenuation = attenuation;
			light.type = LightType::Point;
			return light;
		}
	};

	namespace FogMode
	{
		constexpr int32 None = 0;
		constexpr int32 Linear = 1;
		constexpr int32 SquareExponential = 2;
	}

	struct Fog
	{
		ColorF color{ 0, 0, 0, 0 };
		double start = 0;
		double end = 1;
		double squareExpParam0 = 0;
		double squareExpParam1 = 0;
		double squareExpParam2 = 0;
		int32 mode = FogMode::None; // other values act as none
	};

	struct Box
	{
		Vec3 center;
		Vec3 size{ 1, 1, 1 }; // full edge lengths
		Quaternion rotation;

		constexpr Box() = default;

		constexpr Box(const Vec3& c, const Vec3& s, const Quaternion& q = Quaternion()) : center(c), size(s), rotation(q) {}

		constexpr Box(const Vec3& c, const double s) : center(c), size(s, s, s) {}

		// Queues the unit cube scaled to size, rotated and moved to center; without a renderer
		// the scene's default deferred renderer draws it.
		const Box& draw(const ColorF& color = ColorF(1, 1, 1, 1), const Optional<Renderer>& renderer = none) const;

		const Box& draw(const Texture& texture, const ColorF& color = ColorF(1, 1, 1, 1),
			const Optional<Renderer>& renderer = none) const;
	};

	struct Sphere
	{
		Vec3 center;
		double radius = 1;
		Quaternion rotation;

		constexpr Sphere() = default;

		constexpr Sphere(const Vec3& c, const double r, const Quaternion& q = Quaternion()) : center(c), radius(r), rotation(q) {}

		// Queues the unit sphere scaled to radius, rotated and moved to center.
		const Sphere& draw(const ColorF& color = ColorF(1, 1, 1, 1), const Optional<Renderer>& renderer = none) const;
	};

	namespace Scene3D
	{
		constexpr uint32 MaxLights = 128;

		void SetCamera(const Camera& camera);

		// An index of 128 or more changes nothing.
		void SetLight(uint32 index, const Light& light);

		// The world point that the camera maps to the pixel of "Main" at depth 0 (near) .. 1 (far).
		Vec3 Unproject(const Vec2& pixel, double depth);

		// The ray from the camera's eye through the pixel.
		Ray ScreenToRay(const Vec2& pixel);
	}
}
