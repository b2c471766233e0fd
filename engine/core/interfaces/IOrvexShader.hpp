// IOrvexShader: the component interface for shaders.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexShader
	{
	public:
		virtual ~IOrvexShader() = default;

		virtual bool init() = 0;
	};

	template <>
	IOrvexShader* createComponent<IOrvexShader>();
}
