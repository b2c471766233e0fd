// The camera maths: view, projection and world matrices against hand-computed values, the inverse,
// Unproject and the screen ray, and degenerate cameras and targets.
#include <cmath>
#include <gtest/gtest.h>
#include "engine/graphics/SceneCamera.hpp"

using namespace orx;

namespace
{
	void ExpectRow(const Float4& row, const float x, const float y, const float z, const float w, const float tolerance = 1e-5f)
	{
		EXPECT_NEAR(row.x, x, tolerance);
		EXPECT_NEAR(row.y, y, tolerance);
		EXPECT_NEAR(row.z, z, tolerance);
		EXPECT_NEAR(row.w, w, tolerance);
	}

	bool AllFinite(const Mat4x4& m)
	{
		for (const Float4& r : m.r)
		{
			if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w))
			{
				return false;
			}
		}
		return true;
	}

	Vec3 Transform(const Vec3& p, const Mat4x4& m)
	{
		const Float4 t = transformCoord(Float4(float(p.x), float(p.y), float(p.z), 1), m);
		return { t.x, t.y, t.z };
	}
}

// Eye (0, 4, -16) looking at (0, 1, 0): the view direction is (0, -3, 16) / sqrt(265).
TEST(Camera, DefaultViewMatrix)
{
	const Mat4x4 view = MakeViewMatrix(Camera());
	const float s = std::sqrt(265.0f);
	ExpectRow(view.r[0], 1, 0, 0, 0);
	ExpectRow(view.r[1], 0, 16 / s, -3 / s, 0);
	ExpectRow(view.r[2], 0, 3 / s, 16 / s, 0);
	ExpectRow(view.r[3], 0, -16 / s, 268 / s, 1, 1e-4f);
	// The eye goes to the origin, the focus onto +z at its distance.
	const Vec3 focus = Transform({ 0, 1, 0 }, view);
	EXPECT_NEAR(focus.x, 0, 1e-5);
	EXPECT_NEAR(focus.y, 0, 1e-5);
	EXPECT_NEAR(focus.z, s, 1e-4);
}

TEST(Camera, ProjectionMatrix)
{
	const Mat4x4 projection = MakeProjectionMatrix(Camera(), 640.0f / 480.0f);
	const float h = 2.41421356f; // cot(22.5 degrees)
	const float r = 2000.0f / 1999.9f;
	ExpectRow(projection.r[0], h * 0.75f, 0, 0, 0);
	ExpectRow(projection.r[1], 0, h, 0, 0);
	ExpectRow(projection.r[2], 0, 0, r, 1);
	ExpectRow(projection.r[3], 0, 0, -r * 0.1f, 0);
	// Depth 0 on the near plane, 1 on the far plane.
	EXPECT_NEAR(transformCoord(Float4(0, 0, 0.1f, 1), projection).z, 0.0f, 1e-6);
	EXPECT_NEAR(transformCoord(Float4(0, 0, 2000.0f, 1), projection).z, 1.0f, 1e-6);
}

TEST(Camera, InverseUndoesTheViewProjection)
{
	SceneCamera camera;
	camera.setAspect({ 1280, 600 });
	const Mat4x4 product = camera.viewProjection() * camera.inverseViewProjection();
	const Mat4x4 identity = Mat4x4::Identity();
	for (int row = 0; row < 4; ++row)
	{
		ExpectRow(product.r[row], identity.r[row].x, identity.r[row].y, identity.r[row].z, identity.r[row].w, 1e-3f);
	}
	const Mat4x4 expected = camera.view() * camera.projection();
	EXPECT_EQ(camera.viewProjection(), expected);
}

TEST(Camera, WorldMatrix)
{
	const Mat4x4 scaled = worldMatrix({ 2, 2, 2 }, Quaternion::Identity(), { 1, 2, 3 });
	const Vec3 p = Transform({ 1, 0, 0 }, scaled);
	EXPECT_FLOAT_EQ(float(p.x), 3);
	EXPECT_FLOAT_EQ(float(p.y), 2);
	EXPECT_FLOAT_EQ(float(p.z), 3);

	// The cube's corner of a box at (1, 2, 3) with edges 2.
	const Vec3 corner = Transform({ -0.5, 0.5, -0.5 }, worldMatrix({ 2, 2, 2 }, Quaternion(), { 1, 2, 3 }));
	EXPECT_NEAR(corner.x, 0, 1e-6);
	EXPECT_NEAR(corner.y, 3, 1e-6);
	EXPECT_NEAR(corner.z, 2, 1e-6);

	// A quarter turn about +y takes +x to -z (left-handed); scaling comes first, translation last.
	const float h = std::sqrt(0.5f);
	const Mat4x4 turned = worldMatrix({ 1, 3, 1 }, Quaternion(0, h, 0, h), { 0, 0, 10 });
	const Vec3 x = Transform({ 1, 0, 0 }, turned);
	EXPECT_NEAR(x.x, 0, 1e-6);
	EXPECT_NEAR(x.z, 9, 1e-6);
	const Vec3 y = Transform({ 0, 1, 0 }, turned);
	EXPECT_NEAR(y.y, 3, 1e-6);
	EXPECT_NEAR(y.z, 10, 1e-6);
}

TEST(Camera, ScreenToRayThroughTheCentreIsTheViewDirection)
{
	SceneCamera camera;
	camera.setAspect({ 640, 480 });
	const Ray ray = ScreenRay({ 320, 240 }, { 640, 480 }, camera.camera().eye, camera.inverseViewProjection());
	EXPECT_EQ(ray.origin, Vec3(0, 4, -16));
	const double s = std::sqrt(265.0);
	EXPECT_NEAR(ray.direction.x, 0, 1e-5);
	EXPECT_NEAR(ray.direction.y, -3 / s, 1e-5);
	EXPECT_NEAR(ray.direction.z, 16 / s, 1e-5);
	EXPECT_NEAR(ray.direction.length(), 1.0, 1e-12);
}

TEST(Camera, UnprojectCornersOnTheNearPlane)
{
	SceneCamera camera;
	const Vec2 size{ 640, 480 };
	camera.setAspect(size);
	const double t = std::tan(22.5 * 3.141592653589793 / 180);
	struct Case { const char* name; Vec2 pixel; double sx, sy; };
	const Case cases[] = { { "top-left", { 0, 0 }, -1, 1 }, { "bottom-right", { 640, 480 }, 1, -1 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const Vec3 world = UnprojectPoint(c.pixel, 0.0, size, camera.inverseViewProjection());
		const Vec3 inView = Transform(world, camera.view());
		EXPECT_NEAR(inView.z, 0.1, 1e-5);
		EXPECT_NEAR(inView.x / inView.z, c.sx * t * 640 / 480, 1e-4);
		EXPECT_NEAR(inView.y / inView.z, c.sy * t, 1e-4);
	}
	const Vec3 far = Transform(UnprojectPoint({ 320, 240 }, 1.0, size, camera.inverseViewProjection()), camera.view());
	EXPECT_NEAR(far.z, 2000, 2.0); // depth 1 in float is coarse this far out
}

// A target of height (or width) 0 keeps the previous aspect, so no matrix holds an infinity.
TEST(Camera, TargetWithAZeroSideKeepsFiniteMatrices)
{
	SceneCamera camera;
	camera.setAspect({ 800, 400 });
	for (const Vec2 size : { Vec2(640, 0), Vec2(0, 480), Vec2(0, 0) })
	{
		camera.updateProjection(size);
		EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
		EXPECT_TRUE(AllFinite(camera.projection()));
		EXPECT_TRUE(AllFinite(camera.inverseViewProjection()));
		camera.setAspect(size);
		EXPECT_TRUE(AllFinite(camera.viewProjection()));
	}
	EXPECT_FALSE(AspectOf({ 640, 0 }).has_value());
	// Unprojecting on such a target maps the zero axis to its centre instead of dividing by zero.
	camera.setAspect({ 640, 480 });
	const Vec3 centre = UnprojectPoint({ 320, 240 }, 0.5, { 640, 480 }, camera.inverseViewProjection());
	const Vec3 flat = UnprojectPoint({ 320, 240 }, 0.5, { 640, 0 }, camera.inverseViewProjection());
	EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y) && std::isfinite(flat.z));
	EXPECT_NEAR(flat.y, centre.y, 1e-3);
	const Ray ray = ScreenRay({ 5, 7 }, { 0, 0 }, Camera().eye, camera.inverseViewProjection());
	EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.direction.y) && std::isfinite(ray.direction.z));
}

// A camera that looks nowhere (focus at the eye) gives a zero ray direction, not NaN.
TEST(Camera, DegenerateCameraGivesAFiniteRay)
{
	SceneCamera camera;
	Camera look;
	look.focus = look.eye;
	camera.setCamera(look);
	camera.setAspect({ 640, 480 });
	const Mat4x4 view = camera.view();
	ExpectRow(view.r[0], 0, 0, 0, 0);
	const Ray ray = ScreenRay({ 10, 20 }, { 640, 480 }, look.eye, camera.inverseViewProjection());
	EXPECT_EQ(ray.origin, look.eye);
	EXPECT_EQ(ray.direction, Vec3());
}
