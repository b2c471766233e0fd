// IOrvexMesh: the component interface for meshes.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexMesh
	{
	public:
		virtual ~IOrvexMesh() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexMesh* createComponent<IOrvexMesh>();
}
