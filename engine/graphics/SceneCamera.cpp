// SceneCamera and the 3-D maths in float, row-vector convention (p * M).
#include "engine/graphics/SceneCamera.hpp"
#include <cmath>

namespace orx
{
	namespace
	{
		// Builds the float matrices that place objects and the camera, and turns screen pixels
		// back into world rays. SceneCamera keeps a camera, an aspect and four matrices derived
		// from them: the view is written first, then recomputeProjection makes the projection, the
		// view-projection product and its inverse. That inverse is what UnprojectPoint and
		// ScreenRay take to go from pixel to world. Vectors are narrowed to float before the
		// matrix maths, while ray directions are normalised in double.
		struct F3
		{
			float x, y, z;
		};

		F3 ToF3(const Vec3& v)
		{
			return { static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z) };
		}

		float Dot(const F3& a, const F3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

		F3 Cross(const F3& a, const F3& b)
		{
			return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
		}

		// v / |v|; the zero vector stays zero.
		F3 Normalize(const F3& v)
		{
			const float length = std::sqrt(Dot(v, v));
			if (length == 0.0f)
			{
				return v;
			}
			return { v.x / length, v.y / length, v.z / length };
		}
	}

	// The camera axes x, y and z fill the columns, so p * M yields dot products with them, and the
	// last row moves the eye to the origin. With eye (0,0,-5), focus at the origin and up (0,1,0)
	// the axes are the world axes and the last row is (0,0,5,1): the origin lies 5 in front. If
	// focus equals eye, or up is zero or exactly parallel to the look direction, Normalize leaves
	// a zero axis and the matrix is singular.
	Mat4x4 MakeViewMatrix(const Camera& camera)
	{
		const F3 E = ToF3(camera.eye);
		const F3 focus = ToF3(camera.focus);
		const F3 D{ focus.x - E.x, focus.y - E.y, focus.z - E.z };
		const F3 U = ToF3(camera.up);
		const F3 z = Normalize(D);
		const F3 x = Normalize(Cross(U, z));
		// No Normalize needed: z and x are already unit length and perpendicular.
		const F3 y = Cross(z, x);
		return { { x.x, y.x, z.x, 0 }, { x.y, y.y, z.y, 0 }, { x.z, y.z, z.z, 0 },
			{ -Dot(x, E), -Dot(y, E), -Dot(z, E), 1 } };
	}

	// The fov is in degrees. A fov of 90 gives h = 1, and an aspect of 2 then gives w = 0.5. It
	// must not be 0, and nearZ and farZ must differ, because both cases end in a division by zero.
	Mat4x4 MakeProjectionMatrix(const Camera& camera, const float aspect)
	{
		const float fovY = static_cast<float>(camera.fov * 0.017453292519943295);
		const float n = static_cast<float>(camera.nearZ);
		const float f = static_cast<float>(camera.farZ);
		const float s = std::sin(fovY * 0.5f);
		const float c = std::cos(fovY * 0.5f);
		const float h = c / s;
		const float w = h / aspect;
		const float r = f / (f - n);
		// The 1 in the third row copies view depth into w for the perspective divide. With n = 1
		// and f = 101, r is 1.01: depth 1 gives (1.01 - 1.01) / 1 = 0 and depth 101 gives (102.01
		// - 1.01) / 101 = 1.
		return { { w, 0, 0, 0 }, { 0, h, 0, 0 }, { 0, 0, r, 1 }, { 0, 0, -r * n, 0 } };
	}

	Mat4x4 Inverse(const Mat4x4& matrix)
	{
		const float m[16] = {
			matrix.r[0].x, matrix.r[0].y, matrix.r[0].z, matrix.r[0].w,
			matrix.r[1].x, matrix.r[1].y, matrix.r[1].z, matrix.r[1].w,
			matrix.r[2].x, matrix.r[2].y, matrix.r[2].z, matrix.r[2].w,
			matrix.r[3].x, matrix.r[3].y, matrix.r[3].z, matrix.r[3].w,
		};
		float inv[16];
		// inv receives the cofactors already transposed: inv[4], for example, is the cofactor of
		// m[1]. Signs and indices must stay in step with that layout.
		inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
		inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
		inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
		inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
		inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
		inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
		inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
		inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
		inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
		inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
		inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
		inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
		inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
		inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
		inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
		inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
		// Expansion along the first row, reusing the four cofactors that belong to m[0] to m[3].
		const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
		const float scale = 1.0f / determinant;
		Mat4x4 result;
		for (int row = 0; row < 4; ++row)
		{
			result.r[row] = Float4(inv[row * 4] * scale, inv[row * 4 + 1] * scale, inv[row * 4 + 2] * scale, inv[row * 4 + 3] * scale);
		}
		return result;
	}

	Mat4x4 worldMatrix(const Vec3& scale, const Quaternion& q, const Vec3& translation)
	{
		const F3 S = ToF3(scale);
		const F3 T = ToF3(translation);
		const Mat4x4 scaling{ { S.x, 0, 0, 0 }, { 0, S.y, 0, 0 }, { 0, 0, S.z, 0 }, { 0, 0, 0, 1 } };
		const float x = q.x, y = q.y, z = q.z, w = q.w;
		// A pure rotation only for a unit quaternion. For a quarter turn about z, z = w = 0.7071
		// and the first row becomes (0, 1, 0, 0), so +x turns to +y.
		const Mat4x4 rotation{
			{ 1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0 },
			{ 2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0 },
			{ 2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0 },
			{ 0, 0, 0, 1 },
		};
		// With row vectors the left factor acts first, so the scale applies along the object's own
		// axes before it is turned.
		Mat4x4 m = scaling * rotation;
		// Added after the product, so the translation is neither scaled nor rotated.
		m.r[3] = m.r[3] + Float4(T.x, T.y, T.z, 0);
		return m;
	}

	Vec3 UnprojectPoint(const Vec2& pixel, const double depth, const Vec2& size, const Mat4x4& inverseViewProjection)
	{
		// A target with a zero side (minimised) maps every pixel to the centre of that axis.
		const double ndcX = size.x > 0.0 ? pixel.x / (size.x * 0.5) - 1.0 : 0.0;
		// Pixel y grows downwards and clip y upwards, hence the sign: in a target 600 high, pixel
		// 0 maps to 1 and pixel 600 to -1.
		const double ndcY = size.y > 0.0 ? -(pixel.y / (size.y * 0.5) - 1.0) : 0.0;
		const Float4 t = transformCoord(
			Float4(static_cast<float>(ndcX), static_cast<float>(ndcY), static_cast<float>(depth), 1.0f), inverseViewProjection);
		return { t.x, t.y, t.z };
	}

	Ray ScreenRay(const Vec2& pixel, const Vec2& size, const Vec3& eye, const Mat4x4& inverseViewProjection)
	{
		// Depth 1 is where the projection puts farZ.
		const Vec3 q = UnprojectPoint(pixel, 1.0, size, inverseViewProjection);
		const Vec3 v = q - eye;
		const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
		// Written as a negation so that NaN fails too; a singular camera matrix reaches this point
		// as non-finite values.
		if (!(length > 0.0) || !std::isfinite(length))
		{
			return { eye, Vec3() };
		}
		return { eye, v * (1.0 / length) };
	}

	Optional<float> AspectOf(const Vec2& size)
	{
		// The negated tests turn away NaN and negative sides as well as 0.
		if (!(size.x > 0.0) || !(size.y > 0.0))
		{
			return none;
		}
		return static_cast<float>(size.x / size.y);
	}

	// Identity matrices make the getters valid at once, but they don't reflect m_camera until
	// setCamera or setAspect has run.
	SceneCamera::SceneCamera()
		: m_view(std::make_unique<Mat4x4>(Mat4x4::Identity()))
		, m_projection(std::make_unique<Mat4x4>(Mat4x4::Identity()))
		, m_viewProjection(std::make_unique<Mat4x4>(Mat4x4::Identity()))
		, m_inverseViewProjection(std::make_unique<Mat4x4>(Mat4x4::Identity()))
	{
	}

	void SceneCamera::setCamera(const Camera& camera)
	{
		m_camera = camera;
		*m_view = MakeViewMatrix(m_camera);
		// Must follow the write to m_view, which the product reads.
		recomputeProjection();
	}

	void SceneCamera::setAspect(const Vec2& size)
	{
		if (const Optional<float> aspect = AspectOf(size))
		{
			m_aspect = *aspect;
		}
		setCamera(m_camera);
	}

	// Relies on a view already built from m_camera, so setCamera or setAspect has to come first.
	void SceneCamera::updateProjection(const Vec2& size)
	{
		if (const Optional<float> aspect = AspectOf(size))
		{
			m_aspect = *aspect;
		}
		recomputeProjection();
	}

	// Order matters: the product needs the new projection, and the inverse needs the new product.
	void SceneCamera::recomputeProjection()
	{
		*m_projection = MakeProjectionMatrix(m_camera, m_aspect);
		*m_viewProjection = *m_view * *m_projection;
		*m_inverseViewProjection = Inverse(*m_viewProjection);
	}
}
