// The built-in shape generators. Angles are float; sines and cosines are taken in double on the
// float angle and rounded back to float, so the vertex data is the same on every machine.
#include "engine/graphics/MeshGenerators.hpp"
#include <algorithm>
#include <cmath>

namespace orx
{
	namespace
	{
		// Builds the vertex and index lists of the box, plane, sphere, disc, cylinder and cone in
		// memory, without touching the GPU. Each generator turns its sizes into float, writes the
		// vertices in a fixed order and then forms triangles by arithmetic on that order, so the
		// vertex and index loops must be changed together. Vertices at the same place are repeated
		// where their normals or texture coordinates differ, as at box edges and along the seams
		// of round sides. The calls share no state.
		constexpr double Pi = 3.141592653589793;

		// The segment angle of the cylinder and the cone: 2 pi / 63.
		constexpr float SegmentAngle = static_cast<float>(2.0 * Pi / 63.0);

		float Sin(const float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }

		float Cos(const float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }

		MeshVertex Vertex(const float px, const float py, const float pz, const float nx, const float ny, const float nz,
			const float u, const float v)
		{
			return MeshVertex{ { px, py, pz }, { nx, ny, nz }, { u, v } };
		}

		// The order of the corners sets the front: for positive sizes (b - a) x (c - a) points to
		// the side the vertex normals face, so swapping two indices turns the triangle over.
		void Triangle(MeshObject& mesh, const uint32 a, const uint32 b, const uint32 c)
		{
			mesh.indices.push_back(a);
			mesh.indices.push_back(b);
			mesh.indices.push_back(c);
		}
	}

	MeshObject createBoxMesh(const Vec3& size, const bool insideOut)
	{
		// Half sizes centre the box on the origin: a size of 3 spans -1.5 to 1.5.
		const float hx = static_cast<float>(size.x * 0.5);
		const float hy = static_cast<float>(size.y * 0.5);
		const float hz = static_cast<float>(size.z * 0.5);

		struct Face
		{
			float n[3];
			float p[4][3];
		};

		// Each face has four corners of its own, 24 in all, because a shared corner could carry
		// only one normal. The corners follow the rows of uv below: upper left, upper right, lower
		// left, lower right.
		const Face faces[6] = {
			{ { 0, 0, -1 }, { { -hx, hy, -hz }, { hx, hy, -hz }, { -hx, -hy, -hz }, { hx, -hy, -hz } } },
			{ { 1, 0, 0 }, { { hx, hy, -hz }, { hx, hy, hz }, { hx, -hy, -hz }, { hx, -hy, hz } } },
			{ { 0, 0, 1 }, { { hx, hy, hz }, { -hx, hy, hz }, { hx, -hy, hz }, { -hx, -hy, hz } } },
			{ { 0, 1, 0 }, { { -hx, hy, hz }, { hx, hy, hz }, { -hx, hy, -hz }, { hx, hy, -hz } } },
			{ { -1, 0, 0 }, { { -hx, hy, hz }, { -hx, hy, -hz }, { -hx, -hy, hz }, { -hx, -hy, -hz } } },
			{ { 0, -1, 0 }, { { -hx, -hy, -hz }, { hx, -hy, -hz }, { -hx, -hy, hz }, { hx, -hy, hz } } },
		};
		const float uv[4][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };

		MeshObject mesh;
		mesh.vertices.reserve(24);
		for (const Face& face : faces)
		{
			for (int corner = 0; corner < 4; ++corner)
			{
				mesh.vertices.push_back(Vertex(face.p[corner][0], face.p[corner][1], face.p[corner][2],
					face.n[0], face.n[1], face.n[2], uv[corner][0], uv[corner][1]));
			}
		}

		if (insideOut)
		{
			// Every face moves to the opposite side; its normal now points inwards and the
			// negated texcoords show the texture unmirrored from inside.
			for (MeshVertex& v : mesh.vertices)
			{
				for (float& p : v.position)
				{
					p = -p;
				}
				// The coordinates now run from -1 to 0, so the texture must repeat; clamping would
				// flatten them all to 0.
				v.texcoord[0] = -v.texcoord[0];
				v.texcoord[1] = -v.texcoord[1];
			}
		}

		mesh.indices.reserve(36);
		for (uint32 b = 0; b < 24; b += 4)
		{
			// The two triangles share the diagonal from b + 1 to b + 2: b = 4 gives 4, 5, 6 and 6,
			// 5, 7.
			Triangle(mesh, b, b + 1, b + 2);
			Triangle(mesh, b + 2, b + 1, b + 3);
		}
		return mesh;
	}

	// Facing 0 looks along +Y, 1 along -Z and 2 along +X. Any other value leaves the extents and
	// the normal at zero, so all four corners fall on the origin and nothing is visible.
	MeshObject createPlaneMesh(const double w, const double h, const double du, const double dv, const double uo,
		const double vo, const int32 facing)
	{
		const float fw = static_cast<float>(w);
		const float fh = static_cast<float>(h);
		float X = 0, Y = 0, Z = 0, s = 1;
		float n[3] = { 0, 0, 0 };
		switch (facing)
		{
		case 0:
			X = fw / 2;
			Z = fh / 2;
			n[1] = 1;
			break;
		case 1:
			X = fw / 2;
			Y = fh / 2;
			n[2] = -1;
			break;
		case 2:
			Y = fw / 2;
			Z = fh / 2;
			n[0] = 1;
			// With X at 0, left and right must come from Z. The sign makes both rows run from -Z
			// to Z; without it the corners would not form a rectangle.
			s = -1;
			break;
		default:
			break;
		}

		const float u0 = static_cast<float>(uo);
		const float v0 = static_cast<float>(vo);
		// du is a span and uo its start: du = 2 with uo = 0.5 covers 0.5 to 2.5.
		const float u1 = static_cast<float>(du) + static_cast<float>(uo);
		const float v1 = static_cast<float>(dv) + static_cast<float>(vo);

		MeshObject mesh;
		mesh.vertices = {
			Vertex(-X, Y, s * Z, n[0], n[1], n[2], u0, v0),
			Vertex(X, Y, Z, n[0], n[1], n[2], u1, v0),
			Vertex(-X, -Y, -Z, n[0], n[1], n[2], u0, v1),
			Vertex(X, -Y, -s * Z, n[0], n[1], n[2], u1, v1),
		};
		mesh.indices = { 0, 1, 2, 2, 1, 3 };
		return mesh;
	}

	MeshObject createPlaneMesh(const double w, const double h, const double du, const double dv, const double uo,
		const double vo)
	{
		return createPlaneMesh(w, h, du, dv, uo, vo, 1);
	}

	MeshObject createSphereMesh(const double radius, const uint32 divisions, const bool insideOut)
	{
		const uint32 n = std::clamp<uint32>(divisions, 4, 72);
		// One column more than there are segments: the last repeats the first position with u = 1,
		// so the texture does not run backwards across the seam. For n = 4 that is 9 columns in 5
		// rows, 45 vertices.
		const uint32 columns = 2 * n + 1;
		const float r = static_cast<float>(radius);
		const float rowDegrees = 180.0f / static_cast<float>(n);
		const float columnDegrees = 360.0f / static_cast<float>(2 * n);
		const float du = 1.0f / static_cast<float>(2 * n);
		const float dv = 1.0f / static_cast<float>(n);
		// Inside out keeps the positions and flips the normals; the index loop must reverse the
		// winding to match.
		const float normalSign = insideOut ? -1.0f : 1.0f;

		MeshObject mesh;
		mesh.vertices.reserve(static_cast<size_t>(n + 1) * columns);
		for (uint32 j = 0; j <= n; ++j)
		{
			// Runs from 0 at the +Y pole to 180 degrees at the -Y pole. Multiplying by the row
			// number keeps rounding errors from adding up.
			const float phi = static_cast<float>(static_cast<double>(static_cast<float>(j) * rowDegrees) * (Pi / 180.0));
			const float sinPhi = Sin(phi);
			const float cosPhi = Cos(phi);
			for (uint32 i = 0; i < columns; ++i)
			{
				const float theta = static_cast<float>(static_cast<double>(static_cast<float>(i) * columnDegrees) * (Pi / 180.0));
				const float x = Cos(theta) * sinPhi;
				const float z = Sin(theta) * sinPhi;
				mesh.vertices.push_back(Vertex(r * x, r * cosPhi, r * z, normalSign * x, normalSign * cosPhi,
					normalSign * z, static_cast<float>(i) * du, static_cast<float>(j) * dv));
			}
		}

		mesh.indices.reserve(static_cast<size_t>(12) * n * n);
		for (uint32 j = 0; j < n; ++j)
		{
			for (uint32 i = 0; i < 2 * n; ++i)
			{
				// a and b lie on this row, c and d below them. With n = 4, j = 1 and i = 2 they
				// are 11, 12, 20 and 21. At the poles one triangle of each quad shrinks to almost
				// nothing.
				const uint32 a = j * columns + i;
				const uint32 b = a + 1;
				const uint32 c = a + columns;
				const uint32 d = c + 1;
				if (insideOut)
				{
					Triangle(mesh, b, c, d);
					Triangle(mesh, c, b, a);
				}
				else
				{
					Triangle(mesh, a, b, c);
					Triangle(mesh, d, c, b);
				}
			}
		}
		return mesh;
	}

	MeshObject createDiscMesh(const double radius, const int32 facing, const uint32 segments)
	{
		// At least 4 segments, which also keeps the step below from dividing by zero.
		const uint32 n = std::clamp<uint32>(segments, 4, 1000);
		const float step = 6.2831855f / static_cast<float>(n);
		const float r = static_cast<float>(radius);
		const bool known = (facing >= 0 && facing <= 2);

		float normal[3] = { 0, 0, 0 };
		if (facing == 0)
		{
			normal[1] = 1;
		}
		else if (facing == 1)
		{
			normal[2] = -1;
		}
		else if (facing == 2)
		{
			normal[0] = 1;
		}

		MeshObject mesh;
		mesh.vertices.reserve(n + 1);
		// Vertex 0 is the centre and 1 to n are the rim, which the fan below relies on.
		mesh.vertices.push_back(Vertex(0, 0, 0, normal[0], normal[1], normal[2], 0.5f, 0.5f));
		for (uint32 k = 0; k < n; ++k)
		{
			const float theta = static_cast<float>(k) * step;
			const float s = Sin(theta);
			const float c = Cos(theta);
			float p[3] = { 0, 0, 0 };
			if (facing == 0)
			{
				p[0] = r * s;
				p[2] = r * c;
			}
			else if (facing == 1)
			{
				p[0] = r * s;
				p[1] = r * c;
			}
			else if (facing == 2)
			{
				p[1] = r * c;
				p[2] = r * s;
			}
			// An unknown facing collapses the rim onto the centre, like a plane of unknown facing.
			const float u = known ? 0.5f - 0.5f * s : 0.5f;
			const float v = known ? 0.5f - 0.5f * c : 0.5f;
			mesh.vertices.push_back(Vertex(p[0], p[1], p[2], normal[0], normal[1], normal[2], u, v));
		}

		mesh.indices.reserve(3 * n);
		for (uint32 k = 1; k < n; ++k)
		{
			Triangle(mesh, 0, k, k + 1);
		}
		// Closes the fan from the last rim vertex to the first, 0, 4, 1 for n = 4. No seam copy is
		// needed, as the texture is laid flat over the disc.
		Triangle(mesh, 0, n, 1);
		return mesh;
	}

	MeshObject createCylinderMesh(const double radius, const double height)
	{
		const float hh = static_cast<float>(height * 0.5);
		const float r = static_cast<float>(radius);

		MeshObject mesh;
		// Bottom cap at 0 to 63, top cap at 64 to 127, and the side at 128 to 255 in pairs of
		// upper and lower vertex. Caps and side repeat the rim because their normals differ.
		mesh.vertices.resize(256);
		std::vector<MeshVertex>& v = mesh.vertices;
		v[0] = Vertex(0, -hh, 0, 0, -1, 0, 0.5f, 0.5f);
		v[64] = Vertex(0, hh, 0, 0, 1, 0, 0.5f, 0.5f);
		for (uint32 i = 0; i < 63; ++i)
		{
			const float theta = static_cast<float>(i) * SegmentAngle;
			const float s = Sin(theta);
			const float c = Cos(theta);
			const float u = 1.0f - static_cast<float>(i) / 63.0f;
			v[1 + i] = Vertex(r * s, -hh, r * c, 0, -1, 0, 0.5f + 0.5f * s, 0.5f + 0.5f * c);
			v[65 + i] = Vertex(r * s, hh, r * c, 0, 1, 0, 0.5f + 0.5f * s, 0.5f - 0.5f * c);
			v[128 + 2 * i] = Vertex(r * s, hh, r * c, s, 0, c, u, 0);
			v[129 + 2 * i] = Vertex(r * s, -hh, r * c, s, 0, c, u, 1);
		}
		// The closing pair sits where the side began, but with u = 0; the first pair has u = 1.
		v[254] = Vertex(0, hh, r, 0, 0, 1, 0, 0);
		v[255] = Vertex(0, -hh, r, 0, 0, 1, 0, 1);

		mesh.indices.reserve(756);
		for (uint32 i = 1; i <= 62; ++i)
		{
			// Runs against the angle so that the bottom cap faces down; the top cap runs with it.
			Triangle(mesh, i + 1, i, 0);
		}
		Triangle(mesh, 1, 63, 0);
		for (uint32 k = 0; k <= 61; ++k)
		{
			Triangle(mesh, 64, 65 + k, 66 + k);
		}
		Triangle(mesh, 64, 127, 65);
		const auto T = [](const uint32 k) { return 128 + 2 * k; };
		const auto B = [](const uint32 k) { return 129 + 2 * k; };
		for (uint32 k = 0; k <= 62; ++k)
		{
			// The last step, k = 62, reaches T(63) = 254 and B(63) = 255, the closing pair.
			Triangle(mesh, T(k + 1), T(k), B(k + 1));
			Triangle(mesh, B(k), B(k + 1), T(k));
		}
		return mesh;
	}

	// The base lies at y = 0 and the tip at y = height, unlike the box and cylinder, which are
	// centred on the origin.
	MeshObject createConeMesh(const double radius, const double height)
	{
		const float r = static_cast<float>(radius);
		const float h = static_cast<float>(height);
		const float c = r / h;

		// The side normal of a slope c; a flat cone (height 0) has the normal of its top, straight
		// up, instead of the non-finite values of an infinite slope.
		const auto sideNormal = [h, c](const float s, const float co, float out[3]) {
			if (h == 0.0f || !std::isfinite(c))
			{
				out[0] = 0;
				out[1] = 1;
				out[2] = 0;
				return;
			}
			// With radius 3 and height 4, c is 0.75 and the length 1.25, so at angle 0 the normal
			// is (0, 0.6, 0.8), at right angles to the slope.
			const float lengthSq = s * s + c * c + co * co;
			const float length = static_cast<float>(std::sqrt(static_cast<double>(lengthSq)));
			out[0] = s / length;
			out[1] = c / length;
			out[2] = co / length;
		};

		MeshObject mesh;
		mesh.vertices.resize(192);
		std::vector<MeshVertex>& v = mesh.vertices;
		v[0] = Vertex(0, 0, 0, 0, -1, 0, 0.5f, 0.5f);
		for (uint32 i = 0; i < 63; ++i)
		{
			const float theta = static_cast<float>(i) * SegmentAngle;
			const float s = Sin(theta);
			const float co = Cos(theta);
			float m[3];
			sideNormal(s, co, m);
			v[1 + i] = Vertex(r * s, 0, r * co, 0, -1, 0, 0.5f + 0.5f * s, 0.5f + 0.5f * co);
			// The tip is repeated for each segment, since every side direction needs its own
			// normal there.
			v[64 + 2 * i] = Vertex(0, h, 0, m[0], m[1], m[2], 0.5f, 0.5f);
			v[65 + 2 * i] = Vertex(r * s, 0, r * co, m[0], m[1], m[2], 0.5f + 0.5f * s, 0.5f - 0.5f * co);
		}
		float m[3];
		// Angle 0 again, given as its exact sine and cosine, so the closing vertices match the
		// first pair.
		sideNormal(0.0f, 1.0f, m);
		v[190] = Vertex(0, h, 0, m[0], m[1], m[2], 0.5f, 0.5f);
		v[191] = Vertex(0, 0, r, m[0], m[1], m[2], 0.5f, 0);

		mesh.indices.reserve(378);
		for (uint32 i = 1; i <= 62; ++i)
		{
			Triangle(mesh, i + 1, i, 0);
		}
		Triangle(mesh, 1, 63, 0);
		for (uint32 i = 0; i <= 62; ++i)
		{
			// One tip and two neighbouring rim vertices: i = 0 gives 64, 65, 67, and i = 62 ends
			// on the closing rim vertex 191.
			Triangle(mesh, 64 + 2 * i, 65 + 2 * i, 67 + 2 * i);
		}
		return mesh;
	}
}
