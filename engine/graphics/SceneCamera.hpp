// SceneCamera and the 3-D maths: left-handed view and projection (depth 0..1), their product and
// inverse, the unprojection of a pixel and the world matrix of a drawn object.
#pragma once
#include <memory>
#include "engine/api/Scene3D.hpp"
#include "engine/base/Mat4x4.hpp"
#include "engine/base/Quaternion.hpp"
#include "engine/base/Ray.hpp"
#include "engine/base/Vec2.hpp"

namespace orx
{
	// The look-to view of a camera (eye to focus, up).
	Mat4x4 MakeViewMatrix(const Camera& camera);

	// The perspective from the camera's vertical field of view and an aspect (width / height).
	Mat4x4 MakeProjectionMatrix(const Camera& camera, float aspect);

	// The general inverse (adjugate over determinant); a singular matrix gives non-finite values.
	Mat4x4 Inverse(const Mat4x4& m);

	// Scale about the origin, rotate about the origin by q (used as given), then move to translation.
	Mat4x4 worldMatrix(const Vec3& scale, const Quaternion& rotation, const Vec3& translation);

	// The world point that inverseViewProjection maps the pixel (of a target of size) and depth to.
	Vec3 UnprojectPoint(const Vec2& pixel, double depth, const Vec2& size, const Mat4x4& inverseViewProjection);

	// The ray from eye through the pixel's point on the far plane. A degenerate camera (no finite
	// direction) gives the zero direction instead of non-finite values.
	Ray ScreenRay(const Vec2& pixel, const Vec2& size, const Vec3& eye, const Mat4x4& inverseViewProjection);

	// width / height; a target of width or height 0 has no aspect.
	Optional<float> AspectOf(const Vec2& size);

	class SceneCamera
	{
	public:
		SceneCamera();

		void setCamera(const Camera& camera);

		// Sets the aspect from the target size and recomputes every matrix. A size with a zero
		// side keeps the aspect it had, so a minimised window puts no infinity into the matrices.
		void setAspect(const Vec2& size);

		// As setAspect, but the view is left as it is.
		void updateProjection(const Vec2& size);

		const Camera& camera() const { return m_camera; }

		float aspect() const { return m_aspect; }

		const Mat4x4& view() const { return *m_view; }

		const Mat4x4& projection() const { return *m_projection; }

		const Mat4x4& viewProjection() const { return *m_viewProjection; }

		const Mat4x4& inverseViewProjection() const { return *m_inverseViewProjection; }

	private:
		void recomputeProjection();

		Camera m_camera;
		float m_aspect = 1.0f;
		// Each in its own 16-byte-aligned allocation (Mat4x4 rows are aligned).
		std::unique_ptr<Mat4x4> m_view;
		std::unique_ptr<Mat4x4> m_projection;
		std::unique_ptr<Mat4x4> m_viewProjection;
		std::unique_ptr<Mat4x4> m_inverseViewProjection;
	};
}
