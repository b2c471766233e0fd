// The shape generators: counts, exact first vertices, clamps and the winding of every triangle.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include "engine/graphics/MeshGenerators.hpp"

using namespace orx;

namespace
{
	// Failures here are non-fatal, so one call reports each of the eight fields that is off.
	// EXPECT_FLOAT_EQ allows 4 ULPs, which near zero is almost nothing: a coordinate that comes
	// out of a sine as 1e-8 does not match 0, so such vertices are checked with EXPECT_NEAR
	// instead. It also takes -0.0 as equal to 0.0.
	void ExpectVertex(const MeshVertex& v, const float px, const float py, const float pz, const float nx,
		const float ny, const float nz, const float u, const float tv)
	{
		EXPECT_FLOAT_EQ(v.position[0], px);
		EXPECT_FLOAT_EQ(v.position[1], py);
		EXPECT_FLOAT_EQ(v.position[2], pz);
		EXPECT_FLOAT_EQ(v.normal[0], nx);
		EXPECT_FLOAT_EQ(v.normal[1], ny);
		EXPECT_FLOAT_EQ(v.normal[2], nz);
		EXPECT_FLOAT_EQ(v.texcoord[0], u);
		EXPECT_FLOAT_EQ(v.texcoord[1], tv);
	}

	// One row of the table that two tests walk. The mesh is built by calling make inside the test,
	// so a failure falls under that row's SCOPED_TRACE.
	struct Generated
	{
		const char* name;
		std::function<MeshObject()> make;
		size_t vertices;
		size_t indices;
	};

	// The counts follow from the layouts. A sphere of n divisions has (n + 1)(2n + 1) vertices and
	// 12n² indices: 24 gives 25 * 49 = 1225 and 6912. The rows for 0, 1 and 3 show n raised to 4
	// (5 * 9 = 45), and 1000 cut to 72 (73 * 145 = 10585). A disc of n segments has n + 1 vertices
	// and 3n indices, with n held to 4..1000. A cylinder is two 64-vertex caps plus 64 side pairs,
	// 256 in all; a cone has one cap, so 192.
	const Generated generated[] = {
		{ "null box", [] { return createBoxMesh({ 3, 3, 3 }, false); }, 24, 36 },
		{ "inside-out box", [] { return createBoxMesh({ 2, 4, 6 }, true); }, 24, 36 },
		{ "plane facing 0", [] { return createPlaneMesh(1, 1, 1, 1, 0, 0, 0); }, 4, 6 },
		{ "plane facing 1", [] { return createPlaneMesh(2, 3, 1, 1, 0, 0); }, 4, 6 },
		{ "plane facing 2", [] { return createPlaneMesh(2, 4, 1, 1, 0, 0, 2); }, 4, 6 },
		{ "sphere 0 divisions", [] { return createSphereMesh(1, 0, false); }, 45, 192 },
		{ "sphere 1 division", [] { return createSphereMesh(1, 1, false); }, 45, 192 },
		{ "sphere 3 divisions", [] { return createSphereMesh(1, 3, false); }, 45, 192 },
		{ "sphere 24 divisions", [] { return createSphereMesh(1, 24, false); }, 1225, 6912 },
		{ "sphere 1000 divisions", [] { return createSphereMesh(2, 1000, false); }, 10585, 62208 },
		{ "inside-out sphere", [] { return createSphereMesh(5, 8, true); }, 153, 768 },
		{ "disc 3 segments", [] { return createDiscMesh(1, 0, 3); }, 5, 12 },
		{ "disc 63 segments facing 1", [] { return createDiscMesh(1, 1, 63); }, 64, 189 },
		{ "disc facing 2", [] { return createDiscMesh(1, 2, 10); }, 11, 30 },
		{ "disc 5000 segments", [] { return createDiscMesh(1, 0, 5000); }, 1001, 3000 },
		{ "cylinder", [] { return createCylinderMesh(1, 1); }, 256, 756 },
		{ "wide cylinder", [] { return createCylinderMesh(7, 0.5); }, 256, 756 },
		{ "cone", [] { return createConeMesh(1, 1); }, 192, 378 },
		{ "tall cone", [] { return createConeMesh(0.5, 9); }, 192, 378 },
	};
}

TEST(MeshGenerators, CountsAndIndicesInRange)
{
	for (const Generated& g : generated)
	{
		SCOPED_TRACE(g.name);
		const MeshObject mesh = g.make();
		EXPECT_EQ(mesh.vertices.size(), g.vertices);
		EXPECT_EQ(mesh.indices.size(), g.indices);
		for (const uint32 index : mesh.indices)
		{
			// ASSERT ends the whole test at the first bad index, so the rows after it are not run.
			ASSERT_LT(index, mesh.vertices.size());
		}
	}
}

// (p1 - p0) x (p2 - p0) points along the surface normal: clockwise on screen seen from the front.
TEST(MeshGenerators, EveryTriangleFacesAlongItsNormals)
{
	for (const Generated& g : generated)
	{
		SCOPED_TRACE(g.name);
		const MeshObject mesh = g.make();
		int checked = 0;
		// Written as t + 2 < size because size - 2 would wrap around for an empty, unsigned size.
		for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
		{
			const MeshVertex& a = mesh.vertices[mesh.indices[t]];
			const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
			const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
			double e1[3], e2[3], n[3];
			for (int k = 0; k < 3; ++k)
			{
				e1[k] = double(b.position[k]) - a.position[k];
				e2[k] = double(c.position[k]) - a.position[k];
				// The sum is not normalised, since only the sign of the dot product below matters.
				// On curved shapes the three normals differ, and their sum stands for the
				// direction of the whole face.
				n[k] = double(a.normal[k]) + b.normal[k] + c.normal[k];
			}
			const double cross[3] = { e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
				e1[0] * e2[1] - e1[1] * e2[0] };
			// This is the length of the cross product, twice the triangle's area. Near zero the
			// triangle has no direction to test, and the division below would blow up.
			const double area = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
			if (area < 1e-6)
			{
				continue; // the collapsed triangles at the sphere's poles
			}
			const double along = (cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2]) / area;
			ASSERT_GT(along, 0.0) << "triangle " << t / 3;
			++checked;
		}
		// Without this, a mesh made up only of collapsed triangles would pass with nothing tested.
		EXPECT_GT(checked, 0);
	}
}

TEST(MeshGenerators, BoxCornersAndInsideOut)
{
	// Three different extents, so that swapped axes show: the half sizes are 1, 2 and 3.
	const MeshObject box = createBoxMesh({ 2, 4, 6 }, false);
	ExpectVertex(box.vertices[0], -1, 2, -3, 0, 0, -1, 0, 0);
	ExpectVertex(box.vertices[3], 1, -2, -3, 0, 0, -1, 1, 1);
	// Each face owns four vertices, so 5 is corner 1 of the second face (+x) and 23 is corner 3 of
	// the last (-y).
	ExpectVertex(box.vertices[5], 1, 2, 3, 1, 0, 0, 1, 0);
	ExpectVertex(box.vertices[23], 1, -2, 3, 0, -1, 0, 1, 1);
	const std::vector<uint32> firstFace{ 0, 1, 2, 2, 1, 3 };
	EXPECT_EQ(std::vector<uint32>(box.indices.begin(), box.indices.begin() + 6), firstFace);
	// Face 5 starts at index 5 * 6 = 30 with vertex 5 * 4 = 20, and ends at index 35 with vertex
	// 23.
	EXPECT_EQ(box.indices[30], 20u);
	EXPECT_EQ(box.indices[35], 23u);

	const MeshObject inside = createBoxMesh({ 2, 4, 6 }, true);
	// Inside out negates positions and texture coordinates but keeps normals and indices. The
	// winding still agrees with the normals, because (-e1) x (-e2) equals e1 x e2; the face with
	// normal -z now lies at z = +3, so it looks inward.
	ExpectVertex(inside.vertices[0], 1, -2, 3, 0, 0, -1, -0.0f, -0.0f);
	ExpectVertex(inside.vertices[3], -1, 2, 3, 0, 0, -1, -1, -1);
	// The float comparison above cannot tell -0.0 from 0.0, so the sign bit is tested by itself.
	EXPECT_TRUE(std::signbit(inside.vertices[0].texcoord[0]));
	EXPECT_EQ(inside.indices, box.indices);

	const MeshObject null = createBoxMesh({ 3, 3, 3 }, false);
	for (const MeshVertex& v : null.vertices)
	{
		for (const float p : v.position)
		{
			EXPECT_FLOAT_EQ(std::abs(p), 1.5f);
		}
	}
}

TEST(MeshGenerators, PlaneFacings)
{
	// Facing +x: the width runs along y, the height along z.
	const MeshObject side = createPlaneMesh(2, 4, 1, 1, 0, 0, 2);
	ExpectVertex(side.vertices[0], 0, 1, -2, 1, 0, 0, 0, 0);
	ExpectVertex(side.vertices[1], 0, 1, 2, 1, 0, 0, 1, 0);
	ExpectVertex(side.vertices[2], 0, -1, -2, 1, 0, 0, 0, 1);
	ExpectVertex(side.vertices[3], 0, -1, 2, 1, 0, 0, 1, 1);

	const MeshObject floor = createPlaneMesh(1, 1, 2, 3, 0.25, 0.5, 0);
	ExpectVertex(floor.vertices[0], -0.5f, 0, 0.5f, 0, 1, 0, 0.25f, 0.5f);
	// Texture coordinates run from the offset to offset plus repeat: 0.25 + 2 = 2.25 and 0.5 + 3 =
	// 3.5.
	ExpectVertex(floor.vertices[3], 0.5f, 0, -0.5f, 0, 1, 0, 2.25f, 3.5f);

	const MeshObject front = createPlaneMesh(1, 1, 1, 1, 0, 0);
	ExpectVertex(front.vertices[0], -0.5f, 0.5f, 0, 0, 0, -1, 0, 0);

	// A facing outside 0..2 leaves all positions at the origin but still fills in the indices, so
	// the mesh is well formed and its triangles have no area.
	const MeshObject unknown = createPlaneMesh(2, 4, 1, 1, 0, 0, 5);
	for (const MeshVertex& v : unknown.vertices)
	{
		EXPECT_EQ(v.position[0], 0.0f);
		EXPECT_EQ(v.position[1], 0.0f);
		EXPECT_EQ(v.position[2], 0.0f);
	}
	EXPECT_EQ(unknown.indices, (std::vector<uint32>{ 0, 1, 2, 2, 1, 3 }));
}

TEST(MeshGenerators, SphereOrder)
{
	// Four divisions give 5 rows of 2 * 4 + 1 = 9 vertices, so the equator starts at vertex 18.
	const uint32 n = 4;
	const MeshObject sphere = createSphereMesh(2, n, false);
	ExpectVertex(sphere.vertices[0], 0, 2, 0, 0, 1, 0, 0, 0);
	// Row 2 is the equator; column 0 looks along +x, column 2 (90 degrees) along +z.
	const uint32 equator = 2 * (2 * n + 1);
	EXPECT_NEAR(sphere.vertices[equator].position[0], 2.0f, 1e-6);
	EXPECT_NEAR(sphere.vertices[equator].position[1], 0.0f, 1e-6);
	EXPECT_NEAR(sphere.vertices[equator + 2].position[2], 2.0f, 1e-6);
	// Column 2 of 8 gives u = 0.25, and row 2 of 4 gives v = 0.5.
	EXPECT_FLOAT_EQ(sphere.vertices[equator + 2].texcoord[0], 0.25f);
	EXPECT_FLOAT_EQ(sphere.vertices[equator + 2].texcoord[1], 0.5f);
	// Column 2n repeats column 0 with u = 1.
	const MeshVertex& last = sphere.vertices[equator + 2 * n];
	EXPECT_NEAR(last.position[0], 2.0f, 1e-5);
	EXPECT_NEAR(last.position[2], 0.0f, 1e-5);
	EXPECT_FLOAT_EQ(last.texcoord[0], 1.0f);
	EXPECT_NEAR(sphere.vertices.back().position[1], -2.0f, 1e-6);
	// The first quad joins vertices 0 and 1 of the pole row to 9 and 10 of the next. Triangle 0,
	// 1, 9 has two corners on the pole, so it is collapsed; 10, 9, 1 is the visible one.
	EXPECT_EQ(std::vector<uint32>(sphere.indices.begin(), sphere.indices.begin() + 6),
		(std::vector<uint32>{ 0, 1, 9, 10, 9, 1 }));

	const MeshObject inside = createSphereMesh(2, n, true);
	// These are the same six indices read backwards, which turns the winding round. Here the
	// normals are negated and the positions stay, the opposite of the inside-out box.
	EXPECT_EQ(std::vector<uint32>(inside.indices.begin(), inside.indices.begin() + 6),
		(std::vector<uint32>{ 1, 9, 10, 9, 1, 0 }));
	EXPECT_FLOAT_EQ(inside.vertices[0].normal[1], -1.0f);
	EXPECT_FLOAT_EQ(inside.vertices[0].position[1], 2.0f);
}

TEST(MeshGenerators, DiscOrder)
{
	// Four segments put the rim vertices 1..4 a quarter turn apart, starting at +z. No rim vertex
	// is repeated, so the last triangle closes the ring by going back to vertex 1.
	const MeshObject disc = createDiscMesh(2, 0, 4);
	ExpectVertex(disc.vertices[0], 0, 0, 0, 0, 1, 0, 0.5f, 0.5f);
	ExpectVertex(disc.vertices[1], 0, 0, 2, 0, 1, 0, 0.5f, 0.0f);
	EXPECT_NEAR(disc.vertices[2].position[0], 2.0f, 1e-6);
	EXPECT_NEAR(disc.vertices[2].texcoord[0], 0.0f, 1e-6);
	EXPECT_EQ(disc.indices, (std::vector<uint32>{ 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1 }));
}

TEST(MeshGenerators, CylinderAndConeOrder)
{
	// Vertices 0..63 are the bottom cap, 64..127 the top cap and 128..255 the side, in pairs of
	// top then bottom. Height 4 is centred, so y is -2 or 2.
	const MeshObject cylinder = createCylinderMesh(2, 4);
	ExpectVertex(cylinder.vertices[0], 0, -2, 0, 0, -1, 0, 0.5f, 0.5f);
	ExpectVertex(cylinder.vertices[1], 0, -2, 2, 0, -1, 0, 0.5f, 1.0f);
	ExpectVertex(cylinder.vertices[65], 0, 2, 2, 0, 1, 0, 0.5f, 0.0f);
	ExpectVertex(cylinder.vertices[128], 0, 2, 2, 0, 0, 1, 1, 0);
	ExpectVertex(cylinder.vertices[129], 0, -2, 2, 0, 0, 1, 1, 1);
	// The last side pair repeats the position of the first with u = 0 instead of 1, so the texture
	// does not run backwards across the seam.
	ExpectVertex(cylinder.vertices[254], 0, 2, 2, 0, 0, 1, 0, 0);
	ExpectVertex(cylinder.vertices[255], 0, -2, 2, 0, 0, 1, 0, 1);
	const std::vector<uint32>& ci = cylinder.indices;
	// A cap has 63 triangles, 189 indices: the bottom fills 0..188 and the top 189..377. The
	// bottom lists its corners in the reverse order because it faces down.
	EXPECT_EQ(std::vector<uint32>(ci.begin(), ci.begin() + 3), (std::vector<uint32>{ 2, 1, 0 }));
	EXPECT_EQ(std::vector<uint32>(ci.begin() + 186, ci.begin() + 189), (std::vector<uint32>{ 1, 63, 0 }));
	EXPECT_EQ(std::vector<uint32>(ci.begin() + 189, ci.begin() + 192), (std::vector<uint32>{ 64, 65, 66 }));
	EXPECT_EQ(std::vector<uint32>(ci.begin() + 375, ci.begin() + 378), (std::vector<uint32>{ 64, 127, 65 }));
	EXPECT_EQ(std::vector<uint32>(ci.end() - 6, ci.end()), (std::vector<uint32>{ 254, 252, 255, 253, 255, 252 }));

	const MeshObject cone = createConeMesh(1, 2);
	// c is radius / height. The slope from the rim (0, 0, 1) to the tip (0, 2, 0) is (0, 2, -1),
	// and its dot product with (0, 0.5, 1) is 0, so that vector is the side's normal before the
	// division by len.
	const float c = 0.5f;
	const float len = std::sqrt(1.0f + c * c);
	ExpectVertex(cone.vertices[64], 0, 2, 0, 0, c / len, 1 / len, 0.5f, 0.5f);
	ExpectVertex(cone.vertices[65], 0, 0, 1, 0, c / len, 1 / len, 0.5f, 0.0f);
	ExpectVertex(cone.vertices[191], 0, 0, 1, 0, c / len, 1 / len, 0.5f, 0.0f);
	// The tip is repeated for each column, so it can carry that column's normal. The last triangle
	// is tip 188 with rim vertices 189 and 191.
	EXPECT_EQ(std::vector<uint32>(cone.indices.end() - 3, cone.indices.end()), (std::vector<uint32>{ 188, 189, 191 }));
}

// A cone of height 0 is flat: its side normals face up instead of being non-finite.
TEST(MeshGenerators, FlatConeHasFiniteNormals)
{
	// The ratio radius / height would be infinite for radius 1 and NaN (0 / 0) for radius 0, so
	// both cases are tried.
	for (const double radius : { 1.0, 0.0 })
	{
		SCOPED_TRACE(radius);
		const MeshObject cone = createConeMesh(radius, 0);
		for (const MeshVertex& v : cone.vertices)
		{
			for (int k = 0; k < 3; ++k)
			{
				ASSERT_TRUE(std::isfinite(v.normal[k]));
				ASSERT_TRUE(std::isfinite(v.position[k]));
			}
		}
		EXPECT_FLOAT_EQ(cone.vertices[64].normal[1], 1.0f);
		EXPECT_FLOAT_EQ(cone.vertices[0].normal[1], -1.0f);
	}
}
