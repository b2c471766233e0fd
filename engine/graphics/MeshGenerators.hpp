// The built-in shape generators: box, plane, sphere, disc, cylinder and cone, with a fixed vertex
// and index order; every triangle is clockwise seen from its front.
#pragma once
#include "engine/api/Mesh.hpp"
#include "engine/base/Vec3.hpp"

namespace orx
{
	MeshObject createBoxMesh(const Vec3& size, bool insideOut);

	// facing 0: horizontal, facing up; 1: vertical, facing -z; 2: vertical, facing +x.
	MeshObject createPlaneMesh(double w, double h, double du, double dv, double uo, double vo, int32 facing);

	// A vertical plane facing -z (facing 1).
	MeshObject createPlaneMesh(double w, double h, double du, double dv, double uo, double vo);

	MeshObject createSphereMesh(double radius, uint32 divisions, bool insideOut);

	MeshObject createDiscMesh(double radius, int32 facing, uint32 segments);

	MeshObject createCylinderMesh(double radius, double height);

	MeshObject createConeMesh(double radius, double height);
}
