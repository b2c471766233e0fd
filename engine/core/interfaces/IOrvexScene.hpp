// IOrvexScene: the component interface for the 3D scene.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexScene
	{
	public:
		virtual ~IOrvexScene() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexScene* createComponent<IOrvexScene>();
}
