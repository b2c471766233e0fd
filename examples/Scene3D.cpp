// A small 3D scene: a ring of boxes and spheres lit by a coloured point light and a sun,
// seen by a camera that circles them. Escape ends it.
#include <cmath>
#include "engine/api/Orvex.hpp"

using namespace orx;

void Main()
{
	Window::SetTitle(u"Orvex: 3D scene");
	Graphics::SetBackground(Color(10, 10, 20));

	Scene3D::SetLight(0, Light::Directional(ColorF(0.6, 0.6, 0.7), Vec3(-1, -2, 1)));
	const Font font(16);

	// Animated by the time since the start, so that it runs alike at any frame rate.
	const uint32 start = ElapsedMilliseconds();
	while (System::Update())
	{
		const double t = (ElapsedMilliseconds() - start) / 1000.0;

		Camera camera;
		camera.eye = Vec3(14 * std::cos(t * 0.4), 6, 14 * std::sin(t * 0.4));
		camera.focus = Vec3(0, 0, 0);
		Scene3D::SetCamera(camera);

		// A warm point light that bobs above the middle.
		Scene3D::SetLight(1, Light::Point(ColorF(2.0, 1.2, 0.5), Vec3(0, 2 + std::sin(t * 2), 0), Vec3(1, 0.1, 0.02)));

		Box(Vec3(0, -1, 0), Vec3(20, 0.5, 20)).draw(ColorF(0.4, 0.4, 0.45));
		for (int i = 0; i < 8; ++i)
		{
			const double a = i * 3.14159265358979 / 4;
			const Vec3 at(6 * std::cos(a), 0, 6 * std::sin(a));
			if (i % 2 == 0)
			{
				Box(at, 1.5).draw(ColorF(0.9, 0.3, 0.3));
			}
			else
			{
				Sphere(at, 0.9).draw(ColorF(0.3, 0.6, 0.9));
			}
		}

		font.draw(Format(u"fps ", Profiler::FPS()), Vec2(10, 10));
	}
}
