// GlowLight: scene light and sphere.
#include "game/actors/GlowLight.hpp"

namespace hue
{
	void GlowLight::apply(const orx::uint32 slot) const
	{
		if (kind == 1)
		{
			// A range of 120 gives the factors 1, about 0.0167 and about 0.00007. The range is a
			// divisor and must not be zero.
			orx::Scene3D::SetLight(slot, orx::Light::Point(colour, ToVec3(position),
				orx::Vec3(1.0, 2.0 / range, 1.0 / (static_cast<double>(range) * range))));
		}
		else if (kind == 0)
		{
			orx::Scene3D::SetLight(slot, orx::Light::Directional(colour, ToVec3(position)));
		}
		// The sphere is drawn for every kind, even one that sets no light.
		orx::Sphere(ToVec3(position), sphereRadius).draw(colour);
	}
}
