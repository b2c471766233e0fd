// CShaderD3D11: shaders.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexShader.hpp"

namespace orx
{
	class CShaderD3D11 final : public IOrvexShader
	{
	public:
		bool init() override { return true; }
	};
}
