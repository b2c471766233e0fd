// Mat4x4: four rows of four floats, row-vector convention (a point p becomes p * M).
#pragma once
#include "engine/base/Float4.hpp"

namespace orx
{
	struct Mat4x4
	{
		Float4 r[4];

		constexpr Mat4x4() = default;

		constexpr Mat4x4(const Float4& r0, const Float4& r1, const Float4& r2, const Float4& r3) : r{ r0, r1, r2, r3 } {}

		constexpr Mat4x4(const Mat4x4&) = default;

		constexpr Mat4x4& operator=(const Mat4x4& other)
		{
			for (int i = 0; i < 4; ++i)
			{
				r[i] = other.r[i];
			}
			return *this;
		}

		static constexpr Mat4x4 Identity()
		{
			return { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
		}

		// v * M: v.x * row0 + v.y * row1 + v.z * row2 + v.w * row3.
		constexpr Float4 transform(const Float4& v) const
		{
			return r[0] * v.x + r[1] * v.y + r[2] * v.z + r[3] * v.w;
		}

		// this * other: the transform of this followed by that of other.
		constexpr Mat4x4 operator*(const Mat4x4& other) const
		{
			return { other.transform(r[0]), other.transform(r[1]), other.transform(r[2]), other.transform(r[3]) };
		}

		constexpr Mat4x4 transposed() const
		{
			return { { r[0].x, r[1].x, r[2].x, r[3].x }, { r[0].y, r[1].y, r[2].y, r[3].y },
				{ r[0].z, r[1].z, r[2].z, r[3].z }, { r[0].w, r[1].w, r[2].w, r[3].w } };
		}

		constexpr bool operator==(const Mat4x4& other) const
		{
			return r[0] == other.r[0] && r[1] == other.r[1] && r[2] == other.r[2] && r[3] == other.r[3];
		}
	};

	// The point (x, y, z) times M, then every lane divided by the resulting w (no guard against w = 0).
	constexpr Float4 transformCoord(const Float4& point, const Mat4x4& m)
	{
		const Float4 t = m.r[0] * point.x + m.r[1] * point.y + m.r[2] * point.z + m.r[3];
		return { t.x / t.w, t.y / t.w, t.z / t.w, t.w / t.w };
	}
}
